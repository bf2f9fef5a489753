/*
 * Converts a SavedValue to XML text and back, using pugixml. Writing and reading mirror each
 * other: writeNode picks an element name from the JSON type and recurses into arrays and objects,
 * and readNode rebuilds the same JSON type from that name. A root element carries the format mark
 * and the record's type name around a single value element. Strings and member names holding a NUL
 * travel as hex, since pugixml takes C strings. Bad numbers, unknown elements and repeated members
 * throw SaveFormatError, and no state outlives a call.
 */
#include "platform/XmlSerializer.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <vector>

namespace gloam {

namespace {

// Written by write and compared exactly by read, so changing it makes every file already saved
// with the old mark unreadable.
constexpr const char* kFormat = "1";

std::string toHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // The bytes must be unsigned: a plain char of 0x80 or above may be negative, and its shifted
    // value would index before the table.
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

// Returns -1 for anything else, upper-case digits included; toHex only ever emits lower case.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Inverse of toHex; "what" only names the place in the error message. The even-length check comes
// first because the loop reads digits in pairs and would otherwise step past the last one.
std::string fromHex(std::string_view hex, std::string_view what) {
    if (hex.size() % 2 != 0) throw SaveFormatError("odd-length hex in " + std::string(what));
    std::string out;
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) throw SaveFormatError("bad hex digit in " + std::string(what));
        // For "4a", hi is 4 and lo is 10, giving 4 * 16 + 10 = 74, the letter J.
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

// Decides between plain and hex form. A NUL passed through c_str() would end the text there, so
// "a", NUL, "b" would be stored as just "a".
bool hasNul(std::string_view s) {
    return s.find('\0') != std::string_view::npos;
}

void setText(pugi::xml_node node, const std::string& text) {
    // pugixml stores C strings; an element with no child reads back as "" anyway.
    if (!text.empty()) node.append_child(pugi::node_pcdata).set_value(text.c_str());
}

template <class Number>
std::string numberText(Number n) {
    // 64 characters exceed the longest output, 20 for a 64-bit integer and 24 for a double in
    // shortest form, so ec needs no check. That shortest form parses back to the identical double.
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
    return std::string(buf, end);
}

// Appends j to parent as one element, then recurses for its children. name is null for the
// outermost value and for array items, and points to the key for object members. Depth starts at
// 0, so level 64 is still written and level 65 throws.
void writeNode(pugi::xml_node parent, const OrderedJson& j, const std::string* name, int depth) {
    if (depth > XmlSerializer::kMaxDepth) throw SaveFormatError("value nested more than 64 levels deep");
    const char* tag = nullptr;
    // Signed, unsigned and floating numbers get separate tags because the text alone can't tell
    // them apart: 3.0 is written as "3" and would otherwise come back as an integer.
    switch (j.type()) {
        case OrderedJson::value_t::null:
            tag = "null";
            break;
        case OrderedJson::value_t::boolean:
            tag = "bool";
            break;
        case OrderedJson::value_t::number_integer:
            tag = "int";
            break;
        case OrderedJson::value_t::number_unsigned:
            tag = "uint";
            break;
        case OrderedJson::value_t::number_float:
            tag = "float";
            break;
        case OrderedJson::value_t::string:
            tag = "string";
            break;
        case OrderedJson::value_t::array:
            tag = "array";
            break;
        case OrderedJson::value_t::object:
            tag = "object";
            break;
        case OrderedJson::value_t::binary:
        case OrderedJson::value_t::discarded:
            throw SaveFormatError("a binary or discarded JSON value cannot be saved");
    }
    pugi::xml_node node = parent.append_child(tag);
    if (name != nullptr) {
        if (hasNul(*name)) {
            // A separate attribute name, rather than a flag, tells readNode that this key needs
            // decoding.
            node.append_attribute("name-hex").set_value(toHex(*name).c_str());
        } else {
            node.append_attribute("name").set_value(name->c_str());
        }
    }
    switch (j.type()) {
        case OrderedJson::value_t::boolean:
            setText(node, j.get<bool>() ? "true" : "false");
            break;
        case OrderedJson::value_t::number_integer:
            setText(node, numberText(j.get<std::int64_t>()));
            break;
        case OrderedJson::value_t::number_unsigned:
            setText(node, numberText(j.get<std::uint64_t>()));
            break;
        case OrderedJson::value_t::number_float:
            setText(node, numberText(j.get<double>()));
            break;
        case OrderedJson::value_t::string: {
            const auto& s = j.get_ref<const std::string&>();
            if (hasNul(s)) {
                // The mark lets readNode distinguish encoded text from an ordinary string that
                // merely looks like hex, such as "6100".
                node.append_attribute("hex").set_value("1");
                setText(node, toHex(s));
            } else {
                setText(node, s);
            }
            break;
        }
        case OrderedJson::value_t::array:
            for (const auto& item : j) writeNode(node, item, nullptr, depth + 1);
            break;
        case OrderedJson::value_t::object:
            for (const auto& [key, item] : j.items()) writeNode(node, item, &key, depth + 1);
            break;
        // Null ends up here and stays an empty element, which is what readNode requires of it.
        default:
            break;
    }
}

// The element's text: its single text child, or "" when empty. Anything else inside is an error.
std::string textOf(pugi::xml_node node) {
    pugi::xml_node child = node.first_child();
    if (!child) return {};
    // Needed because child.value() returns just the first piece; text followed by an element would
    // otherwise be cut short without notice.
    if (child.type() != pugi::node_pcdata || child.next_sibling()) {
        throw SaveFormatError(std::string("<") + node.name() + "> must hold plain text only");
    }
    return child.value();
}

template <class Number>
Number parseNumber(const std::string& text, const char* tag) {
    Number n{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // The whole text must be consumed: "12x" stops at the x, "1.5" as an int stops at the point,
    // and a leading space or plus sign fails at once. Values out of the type's range are reported
    // through ec, and a minus sign is refused for unsigned types.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        throw SaveFormatError(std::string("<") + tag + "> holds \"" + text.substr(0, 40) +
                              "\", which is not a valid number of its kind");
    }
    return n;
}

// Element children of a container. Whitespace between them (a hand-indented file) is allowed;
// other text is not.
std::vector<pugi::xml_node> elementsOf(pugi::xml_node node) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_element) {
            out.push_back(child);
        } else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            std::string_view t = child.value();
            // read parses with parse_ws_pcdata, so indentation between elements arrives here as
            // text nodes and has to be skipped by hand.
            if (t.find_first_not_of(" \t\r\n") != std::string_view::npos) {
                throw SaveFormatError(std::string("text \"") + std::string(t.substr(0, 40)) + "\" inside <" +
                                      node.name() + ">, which holds elements only");
            }
        }
    }
    return out;
}

OrderedJson readNode(pugi::xml_node node, int depth) {
    // The same limit as in writeNode, so whatever write accepts passes here. It also bounds the
    // recursion, which would otherwise go as deep as the file says.
    if (depth > XmlSerializer::kMaxDepth) throw SaveFormatError("value nested more than 64 levels deep");
    std::string_view tag = node.name();
    if (tag == "null") {
        if (!textOf(node).empty()) throw SaveFormatError("<null> must be empty");
        return nullptr;
    }
    if (tag == "bool") {
        std::string t = textOf(node);
        if (t == "true") return true;
        if (t == "false") return false;
        throw SaveFormatError("<bool> holds \"" + t.substr(0, 40) + "\", not true or false");
    }
    if (tag == "int") return parseNumber<std::int64_t>(textOf(node), "int");
    if (tag == "uint") return parseNumber<std::uint64_t>(textOf(node), "uint");
    if (tag == "float") return parseNumber<double>(textOf(node), "float");
    if (tag == "string") {
        std::string t = textOf(node);
        // Presence of the attribute is what counts; its value is not looked at.
        return node.attribute("hex") ? fromHex(t, "<string>") : t;
    }
    if (tag == "array") {
        // Created explicitly as an array so that an element with no children reads as [] and not
        // as null; the object branch does the same for {}.
        OrderedJson arr = OrderedJson::array();
        for (pugi::xml_node child : elementsOf(node)) arr.push_back(readNode(child, depth + 1));
        return arr;
    }
    if (tag == "object") {
        OrderedJson obj = OrderedJson::object();
        for (pugi::xml_node child : elementsOf(node)) {
            std::string key;
            // An empty name attribute is still present, so the key "" is accepted; only a child
            // with neither attribute is refused.
            if (pugi::xml_attribute a = child.attribute("name")) {
                key = a.value();
            } else if (pugi::xml_attribute h = child.attribute("name-hex")) {
                key = fromHex(h.value(), "a member name");
            } else {
                throw SaveFormatError(std::string("<") + child.name() + "> inside <object> has no name");
            }
            // Must run before the assignment, since obj[key] would silently replace the earlier
            // member.
            if (obj.contains(key)) throw SaveFormatError("member \"" + key + "\" appears twice in <object>");
            obj[key] = readNode(child, depth + 1);
        }
        return obj;
    }
    throw SaveFormatError("unknown element <" + std::string(tag.substr(0, 40)) + ">");
}

}  // namespace

// SavedValue{"int", 5} becomes a value element with format "1" and type "int", holding an int
// element with the text 5. Text is produced only after the whole tree is built, so an exception
// from writeNode leaves no partial output.
std::string XmlSerializer::write(const SavedValue& value) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("value");
    root.append_attribute("format").set_value(kFormat);
    root.append_attribute("type").set_value(value.type.c_str());
    writeNode(root, value.value, nullptr, 0);
    std::ostringstream out;
    // Raw output: indentation would add whitespace text that is not part of any value.
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

// Checks the envelope from the outside in, then hands the single inner element to readNode. The
// type name is returned as found, without comparing it to the element's tag; SaveStore::load does
// its own comparison with the wanted record type.
SavedValue XmlSerializer::read(std::string_view xml) {
    pugi::xml_document doc;
    // Only escapes: the default flags would fold tabs and newlines in attributes and drop
    // whitespace-only strings, and the value must come back exactly.
    pugi::xml_parse_result res = doc.load_buffer(
        xml.data(), xml.size(), pugi::parse_escapes | pugi::parse_ws_pcdata, pugi::encoding_utf8);
    if (!res) {
        throw SaveFormatError(std::string("not well-formed XML (") + res.description() + " at byte " +
                              std::to_string(res.offset) + ")");
    }
    pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), "value") != 0) {
        throw SaveFormatError(std::string("root element is <") + root.name() + ">, expected <value>");
    }
    if (root.next_sibling()) throw SaveFormatError("more than one root element");
    // A missing attribute yields "" in pugixml, so a root without a format fails this same test.
    if (std::strcmp(root.attribute("format").value(), kFormat) != 0) {
        throw SaveFormatError(std::string("unsupported format \"") + root.attribute("format").value() + "\"");
    }
    pugi::xml_attribute type = root.attribute("type");
    if (!type || *type.value() == '\0') throw SaveFormatError("<value> has no type");
    std::vector<pugi::xml_node> body = elementsOf(root);
    if (body.size() != 1) throw SaveFormatError("<value> must hold exactly one element");
    // Depth starts at 0 as in write, which keeps both nesting limits equal.
    return SavedValue{type.value(), readNode(body.front(), 0)};
}

}  // namespace gloam
