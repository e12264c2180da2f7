#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/Exception.h"
#include "platform/base/Object.h"
#include "platform/base/Value.h"
#include "platform/base/XmlParser.h"

// Node types. 0 is no type, and as a search argument any type.
inline constexpr int32_t ZkXmlNodeTypeElement = 1;
inline constexpr int32_t ZkXmlNodeTypeAttribute = 2;
inline constexpr int32_t ZkXmlNodeTypeText = 3;

// One node of an XML tree: an element, an attribute or a text (whose name is the text itself).
// Children are filed by key (name + type suffix, "_1", "_1_2"... added for duplicates) for lookup
// and kept in the order added for walking. Operations never throw: a failure is the result (false
// or none) and its reason is left in errorInfo(). A tree is built and read on one thread.
class ZkXmlNode : public pf::Object {
public:
    using Ptr = std::shared_ptr<ZkXmlNode>;
    using List = std::vector<Ptr>;
    using Map = std::unordered_map<std::string, Ptr>;
    // Name-to-value pairs in the order in which they are to be added.
    using Attributes = std::vector<std::pair<std::string, std::string>>;

    ZkXmlNode();
    ~ZkXmlNode() override;
    ZkXmlNode(const ZkXmlNode&) = delete;
    ZkXmlNode& operator=(const ZkXmlNode&) = delete;

    // --- Loading a whole document: the root element, or none with *error saying which file and
    // what was wrong (a malformed or aborted document gives none, not a partial tree). ----------
    // An encoded resource file of the bundle, decoded with the resource key.
    static Ptr rootNodeWithEncodeFilePath(const std::string& path, std::string* error = nullptr);
    // A plain file of the bundle folder.
    static Ptr rootNodeWithFilePath(const std::string& path, std::string* error = nullptr);
    static Ptr rootNodeWithString(const std::string& text, std::string* error = nullptr);

    // --- Making nodes ----------------------------------------------------------------------------
    static Ptr init();
    static Ptr initWithName_WithType(const std::string& name, int32_t type);
    static Ptr initAttributeWithName_WithValue(const std::string& name, const std::string& value);

    // --- Fields ----------------------------------------------------------------------------------
    const std::string& tagName() const { return tagName_; }
    void setTagName(const std::string& name) { tagName_ = name; }
    // The value of an attribute; none for every other type.
    std::optional<std::string> tagValue() const;
    int32_t nodeType() const { return nodeType_; }
    Ptr nodeParent() const { return nodeParent_.lock(); }
    void setNodeParent(const Ptr& parent) { nodeParent_ = parent; }
    const pf::Exception& errorInfo() const { return errorInfo_; }
    void setErrorInfo(const pf::Exception& info) { errorInfo_ = info; }

    // The children by key: all of them, and those of one type.
    const Map& dicNodes() const { return dicNodes_; }
    const Map& dicElements() const { return dicElements_; }
    const Map& dicAttributes() const { return dicAttributes_; }
    const Map& dicTexts() const { return dicTexts_; }

    // --- Adding children (this node must be an element) --------------------------------------
    bool addNode(const Ptr& child);
    bool addElementNode(const Ptr& child);
    bool addAttributeNode(const Ptr& child);
    bool addTextNode(const Ptr& child);
    // Stops at the first attribute that cannot be added.
    bool addAttributes(const Attributes& attributes);
    bool addText(const std::string& text);

    // --- Queries ---------------------------------------------------------------------------------
    // All children in the order added: attributes first, then elements and texts as in the
    // document.
    List getALLNodes() const { return listNodes_; }
    // Every match, in the order found; empty when there is none. Type 0 searches elements, then
    // attributes, then texts, and stops at the first type that has no child of that name.
    List getAllNodeWithName_WithType(const std::string& name, int32_t type);
    // The first match; none when there is none or it has not the type asked for.
    Ptr getNodeWithName_WithType(const std::string& name, int32_t type);
    Ptr getNodeWithName(const std::string& name) { return getNodeWithName_WithType(name, 0); }
    Ptr getAttributeWithName(const std::string& name);
    std::optional<std::string> getAttributeValueWithName(const std::string& name);

    Ptr getElementWithName(const std::string& name) {
        return getNodeWithName_WithType(name, ZkXmlNodeTypeElement);
    }
    List getAllElementWithName(const std::string& name) {
        return getAllNodeWithName_WithType(name, ZkXmlNodeTypeElement);
    }
    List getALLElements() const { return listElements_; }
    List getAllAttributeWithName(const std::string& name) {
        return getAllNodeWithName_WithType(name, ZkXmlNodeTypeAttribute);
    }
    List getALLAttributes() const { return listAttributes_; }
    // A text child is named by its text, so this finds a text child that reads exactly `text`.
    Ptr getTextWithName(const std::string& text) {
        return getNodeWithName_WithType(text, ZkXmlNodeTypeText);
    }
    // The text of the child element `name`: its text children joined; none without such an
    // element.
    std::optional<std::string> getTextStringWithName(const std::string& name);
    List getALLTexts() const { return listTexts_; }

    // --- Removing children: the first match or all matches (searched as above). False when
    // nothing was removed. ------------------------------------------------------------------------
    bool removeNodeWithName_WithType_FirstMatch(const std::string& name, int32_t type,
                                                bool firstMatch);
    bool removeNodeWithName(const std::string& name) {
        return removeNodeWithName_WithType_FirstMatch(name, 0, true);
    }
    bool removeALLNodeWithName(const std::string& name) {
        return removeNodeWithName_WithType_FirstMatch(name, 0, false);
    }
    bool removeElementWithName(const std::string& name) {
        return removeNodeWithName_WithType_FirstMatch(name, ZkXmlNodeTypeElement, true);
    }
    bool removeALLElementWithName(const std::string& name) {
        return removeNodeWithName_WithType_FirstMatch(name, ZkXmlNodeTypeElement, false);
    }
    bool removeAttributeWithName(const std::string& name) {
        return removeNodeWithName_WithType_FirstMatch(name, ZkXmlNodeTypeAttribute, true);
    }
    bool removeALLAttributeWithName(const std::string& name) {
        return removeNodeWithName_WithType_FirstMatch(name, ZkXmlNodeTypeAttribute, false);
    }
    bool removeTextWithName(const std::string& text) {
        return removeNodeWithName_WithType_FirstMatch(text, ZkXmlNodeTypeText, true);
    }
    bool removeALLTextWithName(const std::string& text) {
        return removeNodeWithName_WithType_FirstMatch(text, ZkXmlNodeTypeText, false);
    }

    // --- Text forms
    // -------------------------------------------------------------------------------- "name=value"
    // ("(null)" for a node without a value).
    std::string description() const;
    // The subtree as XML text, with text and attribute values escaped: an element with its
    // attributes and children, an attribute as name="value", a text as its text.
    std::string fullXmlString() const;

private:
    static std::string keySuffix(int32_t type);
    // Whether node is this node or lies in its subtree.
    bool owns(const ZkXmlNode* node) const;
    void fail(const char* name, std::string reason) const;
    void appendXml(std::string& out) const;

    std::string tagName_;
    std::optional<std::string> tagValue_;
    int32_t nodeType_ = 0;
    std::weak_ptr<ZkXmlNode> nodeParent_;
    Map dicNodes_;
    Map dicElements_;
    Map dicAttributes_;
    Map dicTexts_;
    List listNodes_;
    List listElements_;
    List listAttributes_;
    List listTexts_;
    // Queries are logically const but record their failures here.
    mutable pf::Exception errorInfo_;
};

// Builds a tree of ZkXmlNode from the events of the platform's XML parser: trimmed text chunks
// joined without separator, attributes before an element's children, and a parse aborted at the
// first failure of its own, keeping what was built so far. Used on one thread.
class ZkXmlDomPaser : public pf::Object, public pf::XmlParserDelegate {
public:
    explicit ZkXmlDomPaser(pf::Bytes data);
    static std::shared_ptr<ZkXmlDomPaser> initWithData(pf::Bytes data) {
        return std::make_shared<ZkXmlDomPaser>(std::move(data));
    }

    // The root element; the document is parsed on the first call. None when no element started.
    ZkXmlNode::Ptr root();
    // Why the document did not parse whole, and where ("... at line 3, column 5"); empty when it
    // was well-formed (or has not been parsed yet).
    const std::string& parseError() const { return parseError_; }

    // The parser's events; the document's own parser delivers them from root().
    void didStartElement(
        pf::XmlParser& parser, const std::string& name,
        const std::vector<std::pair<std::string, std::string>>& attributes) override;
    void didEndElement(pf::XmlParser& parser, const std::string& name) override;
    void foundCharacters(pf::XmlParser& parser, std::string_view chunk) override;

private:
    void flushText(const ZkXmlNode::Ptr& element);
    void abortWith(pf::XmlParser& parser, const std::exception& e);

    ZkXmlNode::Ptr root_;
    // Holds the document itself.
    pf::XmlParser m_parser;
    std::weak_ptr<ZkXmlNode> curElement;
    bool bReadingText = false;
    std::string TextBuffer;
    bool parsed_ = false;
    // The builder's own reason for aborting, which the parser reports only as "aborted".
    std::string abortReason_;
    std::string parseError_;
};
