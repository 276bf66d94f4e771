#include "platform/foundation/XMLParser.h"

#include "platform/foundation/LazyLibrary.h"

#include <pugixml.hpp>

QX_LAZY_GROUP(xml);

namespace platform {

bool XMLParser::parse(XMLParserDelegate& delegate)
{
    // pugixml opens with the first document; without it no document can be read.
    if (std::string missing; !qx_lazy_xml_load(missing)) {
        delegate.parseErrorOccurred(*this, missing);
        return false;
    }
    pugi::xml_document document;
    // White space between tags is text too, as an event parser reports it.
    const pugi::xml_parse_result result =
        document.load_buffer(data_.data(), data_.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    int roots = 0;
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling())
        roots += node.type() == pugi::node_element;
    if (!result || roots != 1) {
        delegate.parseErrorOccurred(*this, result ? "the document needs one root element" : result.description());
        return false;
    }

    delegate.parserDidStartDocument(*this);
    // In document order without recursion, so a deeply nested reply cannot exhaust the stack.
    pugi::xml_node node = document.document_element();
    while (node) {
        switch (node.type()) {
        case pugi::node_element: delegate.didStartElement(*this, node.name()); break;
        case pugi::node_pcdata: delegate.foundCharacters(*this, node.value()); break;
        case pugi::node_cdata: delegate.foundCDATA(*this, node.value()); break;
        default: break;
        }
        if (node.type() == pugi::node_element && node.first_child()) {
            node = node.first_child();
            continue;
        }
        // Done with this node: end the elements being left until one has a next sibling.
        while (node) {
            if (node.type() == pugi::node_element)
                delegate.didEndElement(*this, node.name());
            if (node == document.document_element()) {
                node = {};
                break;
            }
            if (node.next_sibling()) {
                node = node.next_sibling();
                break;
            }
            node = node.parent();
        }
    }
    delegate.parserDidEndDocument(*this);
    return true;
}

} // namespace platform
