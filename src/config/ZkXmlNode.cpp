/*
 * Turns XML bytes into a tree of nodes, finds and removes children by name, and writes a tree back
 * as text. The loaders fetch the bytes and pass them to loadDocument, which runs the builder; the
 * parser's events then create nodes and file them through addNode, while curElement marks the
 * element now open. A parent files each child in four containers, a map and a list for all
 * children and a map and a list for its type, and adding and removing must keep the four in step.
 * Parents own their children and children point back weakly. A failed operation leaves its reason
 * in errorInfo_, which the builder throws to stop the parse.
 */
#include "config/ZkXmlNode.h"

#include <algorithm>
#include <exception>

#include "config/ZkURLUtil.h"
#include "platform/base/Files.h"
#include "platform/base/Text.h"

namespace {

constexpr const char* kInsertFailed = "insert failed Exception";
constexpr const char* kGetFailed = "get failed Exception";

// Callers may pass no error string; the text is then dropped.
void report(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

std::string notFound(const std::string& name) {
    return "could not found such a node with name [" + name + "]";
}

// Works character by character, so the ampersand of an entity just written is not escaped again.
// Quotes, tabs and line breaks are replaced in attribute values alone: a<"b" becomes a&lt;"b" as
// text and a&lt;&quot;b&quot; as an attribute value.
void appendEscaped(std::string& out, std::string_view text, bool attribute) {
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += attribute ? "&quot;" : "\"";
                break;
            case '\'':
                out += attribute ? "&apos;" : "'";
                break;
            // A parser would turn these into blanks inside an attribute value.
            case '\t':
                out += attribute ? "&#9;" : "\t";
                break;
            case '\n':
                out += attribute ? "&#10;" : "\n";
                break;
            case '\r':
                out += attribute ? "&#13;" : "\r";
                break;
            default:
                out += c;
        }
    }
}

// A whole document through the builder. A document that did not parse whole is refused, so that
// no reader ever walks half a configuration.
ZkXmlNode::Ptr loadDocument(pf::Bytes bytes, const std::string& source, std::string* error) {
    try {
        ZkXmlDomPaser builder(std::move(bytes));
        // root() runs the parse, so it has to come before parseError(), which is empty until then.
        ZkXmlNode::Ptr root = builder.root();
        // Tested before the root, because a parse that broke off half way still has a root with a
        // partial tree under it.
        if (!builder.parseError().empty()) {
            report(error, source + ": " + builder.parseError());
            return nullptr;
        }
        if (!root) {
            report(error, source + ": no element in the document");
            return nullptr;
        }
        // Clears what an earlier load may have left in the caller's string. The returned pointer
        // keeps the tree alive once the builder is gone.
        report(error, "");
        return root;
    } catch (const std::exception& e) {
        report(error, source + ": " + e.what());
        return nullptr;
    }
}

}  // namespace

// --- ZkXmlNode ----------------------------------------------------------------------------------

ZkXmlNode::ZkXmlNode() : errorInfo_("No Occur Exception", "finish init without any operation") {
    for (Map* map : {&dicNodes_, &dicElements_, &dicAttributes_, &dicTexts_}) map->reserve(10);
    for (List* list : {&listNodes_, &listElements_, &listAttributes_, &listTexts_}) {
        list->reserve(10);
    }
}

// Works in two steps: drop the second references to the children, then take the tree apart from a
// local list.
ZkXmlNode::~ZkXmlNode() {
    // Children are released here one by one rather than through nested destructors, so that a
    // deeply nested document cannot exhaust the stack.
    List pending = std::move(listNodes_);
    // These maps and lists hold the same children as listNodes_. Unless they are emptied first,
    // the use count tested below could not fall to 1.
    for (Map* map : {&dicNodes_, &dicElements_, &dicAttributes_, &dicTexts_}) map->clear();
    for (List* list : {&listElements_, &listAttributes_, &listTexts_}) list->clear();
    while (!pending.empty()) {
        Ptr node = std::move(pending.back());
        pending.pop_back();
        // A count of 1 means that this loop is the last owner. A node that a caller still holds
        // keeps its whole subtree and is taken apart by its own destructor later.
        if (node.use_count() != 1) continue;  // still held elsewhere
        // The grandchildren move to the pending list, so when this node dies at the end of the
        // pass its destructor finds no children to walk.
        for (Ptr& child : node->listNodes_) pending.push_back(std::move(child));
        node->listNodes_.clear();
        for (Map* map :
             {&node->dicNodes_, &node->dicElements_, &node->dicAttributes_, &node->dicTexts_}) {
            map->clear();
        }
        for (List* list : {&node->listElements_, &node->listAttributes_, &node->listTexts_}) {
            list->clear();
        }
    }
}

ZkXmlNode::Ptr ZkXmlNode::init() {
    return std::make_shared<ZkXmlNode>();
}

ZkXmlNode::Ptr ZkXmlNode::initWithName_WithType(const std::string& name, int32_t type) {
    Ptr node = init();
    node->tagName_ = name;
    node->nodeType_ = type;
    return node;
}

ZkXmlNode::Ptr ZkXmlNode::initAttributeWithName_WithValue(const std::string& name,
                                                          const std::string& value) {
    Ptr node = initWithName_WithType(name, ZkXmlNodeTypeAttribute);
    node->tagValue_ = value;
    return node;
}

// An attribute made through initWithName_WithType has had no value set, so it gives none too.
std::optional<std::string> ZkXmlNode::tagValue() const {
    if (nodeType_ != ZkXmlNodeTypeAttribute) return std::nullopt;
    return tagValue_;
}

// The suffix keeps an element and an attribute of the same name apart in dicNodes_: "id" is filed
// as id_elmt or id_attr. Types other than these two share "_txt".
std::string ZkXmlNode::keySuffix(int32_t type) {
    switch (type) {
        case ZkXmlNodeTypeElement:
            return "_elmt";
        case ZkXmlNodeTypeAttribute:
            return "_attr";
        default:
            return "_txt";
    }
}

// Success does not reset errorInfo_, so an old reason can still be there after a call that worked.
// Look at the result first and read the reason only after a failure.
void ZkXmlNode::fail(const char* name, std::string reason) const {
    errorInfo_ = pf::Exception(name, std::move(reason));
}

// Checks come first and the containers are changed last, so a refused child is filed nowhere. This
// node must already be held by a shared_ptr, since the child's parent link is taken from
// shared_from_this.
bool ZkXmlNode::addNode(const Ptr& child) {
    if (nodeType_ != ZkXmlNodeTypeElement) {
        fail(kInsertFailed, "insert to a node with type not like ZkXmlNodeTypeElement");
        return false;
    }
    if (!child || child->tagName_.empty()) {
        fail(kInsertFailed, "the inserted node without a clear name");
        return false;
    }
    try {
        // A node under itself would own itself and never be released.
        if (child->owns(this)) {
            fail(kInsertFailed, "the inserted node is this node or one of its ancestors");
            return false;
        }
        std::string key = child->tagName_ + keySuffix(child->nodeType_);
        child->nodeParent_ = std::static_pointer_cast<ZkXmlNode>(shared_from_this());
        // Each round extends the previous key instead of replacing its number: three elements
        // named row are filed as row_elmt, row_elmt_1 and row_elmt_1_2.
        // getAllNodeWithName_WithType rebuilds the same sequence, so the two loops must change
        // together.
        for (int counter = 1; dicNodes_.count(key) != 0; ++counter) {
            key += '_';
            key += std::to_string(counter);
        }
        // Children that are neither attribute nor element are filed with the texts, which matches
        // the suffix keySuffix gives them.
        Map* typeMap = &dicTexts_;
        List* typeList = &listTexts_;
        if (child->nodeType_ == ZkXmlNodeTypeAttribute) {
            typeMap = &dicAttributes_;
            typeList = &listAttributes_;
        } else if (child->nodeType_ == ZkXmlNodeTypeElement) {
            typeMap = &dicElements_;
            typeList = &listElements_;
        }
        // From here the same pointer goes into all four containers. A container added to the class
        // also needs handling in the destructor and in the removal.
        dicNodes_[key] = child;
        (*typeMap)[key] = child;
        listNodes_.push_back(child);
        typeList->push_back(child);
        return true;
    } catch (const std::exception& e) {
        fail(kInsertFailed, e.what());
        return false;
    }
}

bool ZkXmlNode::owns(const ZkXmlNode* node) const {
    // The builder adds fresh leaves, so this search is a single comparison on its path.
    std::vector<const ZkXmlNode*> pending{this};
    while (!pending.empty()) {
        const ZkXmlNode* n = pending.back();
        pending.pop_back();
        if (n == node) return true;
        for (const Ptr& child : n->listNodes_) pending.push_back(child.get());
    }
    return false;
}

bool ZkXmlNode::addElementNode(const Ptr& child) {
    if (!child || child->nodeType_ != ZkXmlNodeTypeElement) {
        fail(kInsertFailed, "the added element with type not like ZkXmlNodeTypeElement");
        return false;
    }
    return addNode(child);
}

bool ZkXmlNode::addAttributeNode(const Ptr& child) {
    if (!child || child->nodeType_ != ZkXmlNodeTypeAttribute) {
        fail(kInsertFailed, "the added attribute with type not like ZkXmlNodeTypeAttribute");
        return false;
    }
    return addNode(child);
}

bool ZkXmlNode::addTextNode(const Ptr& child) {
    if (!child || child->nodeType_ != ZkXmlNodeTypeText) {
        fail(kInsertFailed, "the added text with type not like ZkXmlNodeTypeText");
        return false;
    }
    return addNode(child);
}

// Attributes added before the one that failed stay on the node, and the reason is the one addNode
// left. An empty list counts as success.
bool ZkXmlNode::addAttributes(const Attributes& attributes) {
    for (const auto& [name, value] : attributes) {
        if (!addAttributeNode(initAttributeWithName_WithValue(name, value))) return false;
    }
    return true;
}

// The text becomes the node's name and so part of its key: "ok" added twice is filed as ok_txt and
// ok_txt_1. Empty text is refused because a node needs a name.
bool ZkXmlNode::addText(const std::string& text) {
    if (text.empty()) {
        fail(kInsertFailed, "add textnode without a clear text");
        return false;
    }
    return addTextNode(initWithName_WithType(text, ZkXmlNodeTypeText));
}

ZkXmlNode::List ZkXmlNode::getAllNodeWithName_WithType(const std::string& name, int32_t type) {
    if (listNodes_.empty()) {
        fail(kGetFailed, "there is nothing to get");
        return {};
    }
    if (name.empty()) {
        fail(kGetFailed, "the wanted node without a clear name");
        return {};
    }
    try {
        List found;
        // The node under key and its duplicates (key_1, key_1_2, ...). With needPlain, a missing
        // plain key ends the whole search.
        auto collect = [&](std::string key, bool needPlain) {
            // Looked up in dicNodes_, which holds all types; the suffix in the key does the
            // narrowing.
            auto it = dicNodes_.find(key);
            if (it != dicNodes_.end()) {
                found.push_back(it->second);
            } else if (needPlain) {
                // With type 0 the element key is tried first, so a name carried by an attribute
                // alone gives an empty result. Ask for the attribute type to find it.
                return false;
            }
            // The numbered keys are tried even when the plain one is missing. After the first of
            // two row elements is removed, row_elmt is gone but row_elmt_1 is still found. The
            // walk ends at the first numbered key that is not there.
            for (int counter = 1;; ++counter) {
                key += '_';
                key += std::to_string(counter);
                it = dicNodes_.find(key);
                if (it == dicNodes_.end()) break;
                found.push_back(it->second);
            }
            return true;
        };
        if (type == 0) {
            for (int32_t t : {ZkXmlNodeTypeElement, ZkXmlNodeTypeAttribute, ZkXmlNodeTypeText}) {
                if (!collect(name + keySuffix(t), true)) break;
            }
        } else {
            collect(name + keySuffix(type), false);
        }
        if (found.empty()) fail(kGetFailed, notFound(name));
        return found;
    } catch (const pf::Exception& e) {
        fail(kGetFailed, e.name() + "," + e.reason());
    } catch (const std::exception& e) {
        fail(kGetFailed, std::string("std::exception,") + e.what());
    }
    return {};
}

ZkXmlNode::Ptr ZkXmlNode::getNodeWithName_WithType(const std::string& name, int32_t type) {
    List all = getAllNodeWithName_WithType(name, type);
    if (all.empty()) {
        // Replaces the reason left by the search, so a node without children also reports the name
        // as not found.
        fail(kGetFailed, notFound(name));
        return nullptr;
    }
    const Ptr& first = all.front();
    // The key alone does not prove the type: a search for type 9 looks under "_txt", finds a text
    // node of type 3 and is refused here.
    if (type != 0 && first->nodeType_ != type) {
        fail(kGetFailed, pf::text::format("the node with name [%s] has a wrong type [%d] which "
                                          "should be [%d]",
                                          name.c_str(), first->nodeType_, type));
        return nullptr;
    }
    return first;
}

ZkXmlNode::Ptr ZkXmlNode::getAttributeWithName(const std::string& name) {
    if (listAttributes_.empty()) {
        fail(kGetFailed, "there is no attribute to get");
        return nullptr;
    }
    return getNodeWithName_WithType(name, ZkXmlNodeTypeAttribute);
}

// An attribute that is present with an empty value gives an empty string, while a missing one
// gives none.
std::optional<std::string> ZkXmlNode::getAttributeValueWithName(const std::string& name) {
    Ptr attribute = getAttributeWithName(name);
    if (!attribute) return std::nullopt;
    return attribute->tagValue();
}

// Takes the element's direct texts and leaves out those of nested elements: for
// <a>one<b>x</b>two</a> the text of a is "onetwo". An element without text gives an empty string,
// not none.
std::optional<std::string> ZkXmlNode::getTextStringWithName(const std::string& name) {
    Ptr element = getElementWithName(name);
    if (!element) return std::nullopt;
    std::string text;
    for (const Ptr& t : element->listTexts_) text += t->tagName_;
    return text;
}

// Finds the nodes by key, then takes them out by pointer, so the keys need not be worked out
// again. The siblings that remain keep the keys they have.
bool ZkXmlNode::removeNodeWithName_WithType_FirstMatch(const std::string& name, int32_t type,
                                                       bool firstMatch) {
    List matches = getAllNodeWithName_WithType(name, type);
    if (type != 0) {
        std::erase_if(matches, [type](const Ptr& n) { return n->nodeType_ != type; });
    }
    if (matches.empty()) {
        // For type 0 the search has already left its reason.
        if (type != 0) fail(kGetFailed, notFound(name));
        return false;
    }
    if (firstMatch) matches.resize(1);
    // The matches list holds a reference to each node, so the node outlives its removal from the
    // containers.
    for (const Ptr& node : matches) {
        auto isNode = [&](const auto& entry) { return entry.second == node; };
        auto isSame = [&](const Ptr& n) { return n == node; };
        for (Map* map : {&dicNodes_, &dicElements_, &dicAttributes_, &dicTexts_}) {
            std::erase_if(*map, isNode);
        }
        for (List* list : {&listNodes_, &listElements_, &listAttributes_, &listTexts_}) {
            std::erase_if(*list, isSame);
        }
        // The parent link is cleared only if it still points here; a node since added to another
        // parent keeps that link.
        if (node->nodeParent_.lock().get() == this) node->nodeParent_.reset();
    }
    return true;
}

std::string ZkXmlNode::description() const {
    return tagName_ + "=" + (tagValue_ ? *tagValue_ : std::string("(null)"));
}

// Attributes and texts are written directly. For <a k="1"><b/>t</a>, opening a writes its tag with
// k and pushes it; the loop then steps over k, writes b, writes t, and closes a when its children
// run out.
void ZkXmlNode::appendXml(std::string& out) const {
    if (nodeType_ == ZkXmlNodeTypeAttribute) {
        out += tagName_ + "=\"";
        appendEscaped(out, tagValue_.value_or(""), true);
        out += '"';
        return;
    }
    if (nodeType_ != ZkXmlNodeTypeElement) {
        appendEscaped(out, tagName_, false);
        return;
    }
    // Elements are written with a stack of their own, not by recursion: trees can be deep.
    struct Open {
        const ZkXmlNode* element;
        size_t next = 0;
    };
    std::vector<Open> stack;
    auto open = [&](const ZkXmlNode& element) {
        out += '<';
        out += element.tagName_;
        bool content = false;
        // One pass writes the attributes and notes whether there is anything else, which decides
        // between "/>" and an open tag.
        for (const Ptr& child : element.listNodes_) {
            if (child->nodeType_ != ZkXmlNodeTypeAttribute) {
                content = true;
                continue;
            }
            out += ' ';
            child->appendXml(out);
        }
        // An element without content is complete here and is not pushed, so the loop writes
        // closing tags for pushed elements alone.
        if (!content) {
            out += "/>";
            return;
        }
        out += '>';
        stack.push_back({&element});
    };
    open(*this);
    while (!stack.empty()) {
        Open& top = stack.back();
        const List& children = top.element->listNodes_;
        // Attributes were already written with the start tag.
        while (top.next < children.size() &&
               children[top.next]->nodeType_ == ZkXmlNodeTypeAttribute) {
            ++top.next;
        }
        if (top.next == children.size()) {
            out += "</" + top.element->tagName_ + ">";
            stack.pop_back();
            continue;
        }
        // The index moves on before the child is opened, so that work resumes at the next sibling
        // once the child is closed.
        const ZkXmlNode& child = *children[top.next++];
        if (child.nodeType_ == ZkXmlNodeTypeElement) {
            open(child);  // may grow the stack: `top` is not used after this
        } else {
            // Reached by texts, which return at once, so the call depth does not grow with the
            // tree.
            child.appendXml(out);
        }
    }
}

std::string ZkXmlNode::fullXmlString() const {
    std::string out;
    appendXml(out);
    return out;
}

// --- Loading ------------------------------------------------------------------------------------

ZkXmlNode::Ptr ZkXmlNode::rootNodeWithEncodeFilePath(const std::string& path, std::string* error) {
    std::string why;
    std::optional<pf::Bytes> bytes;
    try {
        // An exception leaves bytes unset, so it ends in the same report as a read that returned
        // nothing.
        bytes = ZkURLUtil::encryptDataFromZkUrl(path, &why);
    } catch (const std::exception& e) {
        why = e.what();
    }
    // The resource layer's reason already names the file.
    if (!bytes) {
        report(error, !why.empty() ? why : path + ": encrypt file read error");
        return nullptr;
    }
    // Caught ahead of the parser, so the message names the real cause instead of a syntax error.
    if (bytes->empty()) {
        report(error, path + ": encrypt file read error (the file is empty)");
        return nullptr;
    }
    return loadDocument(std::move(*bytes), path, error);
}

ZkXmlNode::Ptr ZkXmlNode::rootNodeWithFilePath(const std::string& path, std::string* error) {
    // Messages below carry this resolved path, not the one the caller passed.
    const std::string full = ZkURLUtil::appPathWithFilePath(path);
    std::optional<pf::Bytes> bytes = pf::files::readAll(full);
    if (!bytes) {
        report(error, "Could not find file:[" + full + "]");
        return nullptr;
    }
    if (bytes->empty()) {
        report(error, full + ": the file is empty");
        return nullptr;
    }
    return loadDocument(std::move(*bytes), full, error);
}

ZkXmlNode::Ptr ZkXmlNode::rootNodeWithString(const std::string& text, std::string* error) {
    // "XML text" takes the place of a file name in error messages.
    return loadDocument(pf::Bytes(text.begin(), text.end()), "XML text", error);
}

// --- ZkXmlDomPaser ------------------------------------------------------------------------------

ZkXmlDomPaser::ZkXmlDomPaser(pf::Bytes data) : m_parser(std::move(data)) {
    // Set before any parse, since the tree is built entirely from the events this object receives.
    // The parse itself waits for root().
    m_parser.setDelegate(this);
}

ZkXmlNode::Ptr ZkXmlDomPaser::root() {
    if (root_ || parsed_) return root_;
    // Set before parsing, so a document that failed is not parsed again and a later call returns
    // what was built.
    parsed_ = true;
    bool ok = false;
    try {
        ok = m_parser.parse();
    } catch (const pf::Exception& e) {
        abortReason_ = e.what();
    }
    if (!ok) {
        // The builder's own reason wins over the parser's message, and a fixed text stands in when
        // both are empty. The position is added to whichever is used.
        std::string what = !abortReason_.empty() ? abortReason_ : m_parser.errorMessage();
        if (what.empty()) what = "the document did not parse";
        parseError_ = pf::text::format("%s at line %zu, column %zu", what.c_str(),
                                       m_parser.errorLine(), m_parser.errorColumn());
    }
    // After a failure this can be a partial tree; check parseError() before using it, as
    // loadDocument does.
    return root_;
}

// Has to run before a child element is added and before the element closes, so that the text keeps
// its place among its siblings. The buffer is not empty here, because foundCharacters drops blank
// chunks.
void ZkXmlDomPaser::flushText(const ZkXmlNode::Ptr& element) {
    element->addText(TextBuffer);
    bReadingText = false;
    TextBuffer.clear();
}

// The event handlers catch their exceptions and end up here, so none of them travels through the
// parser. The reason is kept for root() to put into parseError_.
void ZkXmlDomPaser::abortWith(pf::XmlParser& parser, const std::exception& e) {
    if (auto* own = dynamic_cast<const pf::Exception*>(&e)) {
        abortReason_ = own->name() + ": " + own->reason();
    } else {
        abortReason_ = e.what();
    }
    parser.abortParsing();
}

void ZkXmlDomPaser::didStartElement(
    pf::XmlParser& parser, const std::string& name,
    const std::vector<std::pair<std::string, std::string>>& attributes) {
    try {
        if (!root_) {
            ZkXmlNode::Ptr node = ZkXmlNode::initWithName_WithType(name, ZkXmlNodeTypeElement);
            // root_ must own the node, because curElement is only a weak pointer and would expire
            // when this call returns.
            root_ = node;
            curElement = node;
            if (!node->addAttributes(attributes)) throw node->errorInfo();
            return;
        }
        ZkXmlNode::Ptr current = curElement.lock();
        if (!current) throw pf::Exception("build Dom tree error", "no open element to add to");
        // Text read so far belongs in front of the new element.
        if (bReadingText) flushText(current);
        ZkXmlNode::Ptr node = ZkXmlNode::initWithName_WithType(name, ZkXmlNodeTypeElement);
        if (!node->addAttributes(attributes)) throw node->errorInfo();
        if (!current->addElementNode(node)) throw current->errorInfo();
        // Moved down only after the parent has taken the node: until then the local pointer is its
        // sole owner.
        curElement = node;
    } catch (const std::exception& e) {
        abortWith(parser, e);
    }
}

void ZkXmlDomPaser::didEndElement(pf::XmlParser& parser, const std::string& name) {
    try {
        ZkXmlNode::Ptr current = curElement.lock();
        // The end tag must match the element now open, which also catches an end tag when none is
        // open.
        if (!current || current->tagName() != name) {
            throw pf::Exception("build Dom tree error",
                                "endTagName and startTagName do not march up");
        }
        if (bReadingText) flushText(current);
        ZkXmlNode::Ptr parent = current->nodeParent();
        // Moves back up to the parent. The root has none, so curElement stays on it when it
        // closes.
        if (parent || current != root_) curElement = parent;
    } catch (const std::exception& e) {
        abortWith(parser, e);
    }
}

// Each chunk is trimmed by itself: "red " followed by " blue" gives "redblue", and a chunk of
// blanks adds nothing. The text waits in the buffer until the next start or end tag flushes it, so
// text on both sides of a child element becomes two nodes.
void ZkXmlDomPaser::foundCharacters(pf::XmlParser&, std::string_view chunk) {
    std::string trimmed = pf::text::trim(chunk);
    if (trimmed.empty()) return;
    if (!bReadingText) {
        TextBuffer = std::move(trimmed);
        bReadingText = true;
    } else {
        TextBuffer += trimmed;
    }
}
