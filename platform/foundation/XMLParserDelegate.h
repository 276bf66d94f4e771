#pragma once

#include <string>

namespace platform {

class XMLParser;

// What an XML parse reports, in document order. Every method is optional.
class XMLParserDelegate {
public:
    virtual ~XMLParserDelegate() = default;

    virtual void parserDidStartDocument(XMLParser& parser) {}
    virtual void parserDidEndDocument(XMLParser& parser) {}
    virtual void didStartElement(XMLParser& parser, const std::string& elementName) {}
    virtual void didEndElement(XMLParser& parser, const std::string& elementName) {}
    // A run of text between tags, entities resolved, white space kept.
    virtual void foundCharacters(XMLParser& parser, const std::string& text) {}
    // The text of a CDATA section, as it stands.
    virtual void foundCDATA(XMLParser& parser, const std::string& text) {}
    // The bytes are no well-formed document; nothing else was reported.
    virtual void parseErrorOccurred(XMLParser& parser, const std::string& description) {}
};

} // namespace platform
