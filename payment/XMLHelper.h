#pragma once

#include "platform/foundation/XMLParserDelegate.h"

#include <map>
#include <string>

// Turns an XML reply into a flat dictionary: each element's name with the text reported last
// before its end (CDATA text too), a later element of a name replacing an earlier one. Text that
// is exactly one line break is not stored, nor is an element named "root". A document that is
// not well formed gives an empty dictionary.
class XMLHelper : public platform::XMLParserDelegate {
public:
    // Parses at once.
    void startParse(const std::string& data);
    const std::map<std::string, std::string>& getDict() const { return dictionary; }

    void foundCharacters(platform::XMLParser& parser, const std::string& text) override;
    void foundCDATA(platform::XMLParser& parser, const std::string& text) override;
    void didEndElement(platform::XMLParser& parser, const std::string& elementName) override;

private:
    std::map<std::string, std::string> dictionary;
    std::string contentString;
};
