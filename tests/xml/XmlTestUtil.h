#pragma once

#include "xml/XmlDocument.h"

#include <string>

namespace xml_test {

// UTF-8 view of a text, for readable failure messages.
inline std::string Utf8(const std::u16string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The element tree as the navigation sees it: every element as "(id" ... ")", by its "id"
// attribute. Comparing the walk of an edited document with the walk of its text parsed
// afresh shows whether the edits kept the index true to the text.
inline std::string Walk(CXmlDocument& doc)
{
    doc.ResetPosition();
    std::string out;
    int depth = 0;
    while (true) {
        if (doc.FindElement()) {
            out += "(" + Utf8(doc.GetAttribute(u"id"));
            doc.EnterElement();
            ++depth;
            continue;
        }
        if (depth == 0)
            break;
        doc.LeaveElement();
        --depth;
        out += ")";
    }
    return out;
}

inline std::string Reparsed(const CXmlDocument& doc)
{
    CXmlDocument fresh(doc.GetDocumentText());
    return Walk(fresh);
}

} // namespace xml_test
