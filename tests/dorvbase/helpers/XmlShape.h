// XmlShape.h
// Test helper: an XML tree written in one line as kind:tag, the attributes, 'value' and
// {children}, so a whole tree can be compared with one expected text.
#pragma once

#include <string>

#include "dorvbase/text/clsStrings.h"
#include "dorvbase/io/clsXML.h"

inline std::string Shape(const dorvbase::clsXML& node) {
    std::string shape = std::to_string(node.GetType());
    shape += ":";
    shape += std::string(node.GetTag());
    dorvbase::clsStrings attributes;
    for (int i = 0; i < node.GetParameters(attributes); ++i)
        shape.append(" ")
            .append(std::string(attributes.GetKeyAsString(i)))
            .append("=")
            .append(std::string(attributes.GetString(i)));
    if (!node.GetValue().IsEmpty())
        shape.append(" '").append(std::string(node.GetValue())).append("'");
    const auto& childs = node.GetChilds();
    if (childs.Count() > 0) {
        shape += " {";
        for (int i = 0; i < childs.Count(); ++i)
            shape.append(i > 0 ? "; " : "").append(Shape(*childs.GetItem(i)));
        shape += "}";
    }
    return shape;
}
