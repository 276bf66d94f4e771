#include "payment/XMLHelper.h"

#include "platform/foundation/XMLParser.h"

void XMLHelper::startParse(const std::string& data)
{
    dictionary.clear();
    contentString.clear();
    platform::XMLParser parser(data);
    parser.parse(*this);
}

// Each run replaces the one before: only the last run before an element's end counts.
void XMLHelper::foundCharacters(platform::XMLParser&, const std::string& text) { contentString = text; }

// The provider wraps its values in CDATA sections.
void XMLHelper::foundCDATA(platform::XMLParser&, const std::string& text) { contentString = text; }

void XMLHelper::didEndElement(platform::XMLParser&, const std::string& elementName)
{
    if (contentString == "\n" || elementName == "root")
        return;
    dictionary[elementName] = contentString;
}
