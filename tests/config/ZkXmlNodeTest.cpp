/*
 * Exercises an XML node tree in three ways: building and searching it by hand, building it from
 * parser events, and loading it from text or from plain and encoded bundle files. A node files its
 * children under keys made from name and kind, also keeps their order, and carries a record of its
 * last failure, which the tests read right after the failing call. The builder parses its document
 * once and can hand out a partial tree, whereas the loading functions give null and an error text
 * for the same document.
 */
#include "config/ZkXmlNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config/ZkFileCoder.h"
#include "config/ZkURLUtil.h"
#include "platform/base/Files.h"
#include "support/TempDir.h"

namespace {

using Ptr = ZkXmlNode::Ptr;

// The children of a node as "type:name" or "type:name=value", in listNodes order.
std::vector<std::string> shape(const Ptr& node) {
    std::vector<std::string> out;
    for (const Ptr& child : node->getALLNodes()) {
        std::string s = std::to_string(child->nodeType()) + ":" + child->tagName();
        if (auto value = child->tagValue()) s += "=" + *value;
        out.push_back(s);
    }
    return out;
}

std::string reason(const Ptr& node) {
    return node->errorInfo().reason();
}

Ptr element(const std::string& name) {
    return ZkXmlNode::initWithName_WithType(name, ZkXmlNodeTypeElement);
}

// Does not look at the parse error, so a faulty document may still give a partial tree. The
// builder dies on return; the tree lives on through the returned pointer.
Ptr parse(const std::string& text) {
    ZkXmlDomPaser builder(pf::Bytes(text.begin(), text.end()));
    return builder.root();
}

// --- Nodes -----------------------------------------------------------------------------------

TEST(ZkXmlNodeTest, NewNodesStartEmptyWithTheInitialRecord) {
    Ptr node = ZkXmlNode::init();
    // Type 0 is none of the three kinds, which print as 1 for an element, 2 for an attribute and 3
    // for a text in the shapes below.
    EXPECT_EQ(node->nodeType(), 0);
    EXPECT_EQ(node->tagName(), "");
    EXPECT_EQ(node->nodeParent(), nullptr);
    EXPECT_TRUE(node->getALLNodes().empty());
    EXPECT_EQ(node->errorInfo().name(), "No Occur Exception");
    EXPECT_EQ(reason(node), "finish init without any operation");

    Ptr attribute = ZkXmlNode::initAttributeWithName_WithValue("id", "7");
    EXPECT_EQ(attribute->nodeType(), ZkXmlNodeTypeAttribute);
    EXPECT_EQ(attribute->tagValue(), "7");
    EXPECT_EQ(attribute->description(), "id=7");
    Ptr text = ZkXmlNode::initWithName_WithType("hello", ZkXmlNodeTypeText);
    // A text node keeps its text as its tagName and has no value, hence the (null) in its
    // description.
    EXPECT_EQ(text->tagValue(), std::nullopt);
    EXPECT_EQ(text->description(), "hello=(null)");
}

TEST(ZkXmlNodeTest, RefusedInsertionsSayWhy) {
    struct Case {
        const char* what;
        std::function<bool(const Ptr& parent)> add;
        int32_t parentType;
        std::string reason;
    };
    // Each refused call must return false, leave its reason on the parent and add nothing. addNode
    // takes more than one kind of child, while the typed calls also insist on their own kind.
    const Case cases[] = {
        {"into a non-element", [](const Ptr& p) { return p->addNode(element("c")); },
         ZkXmlNodeTypeText, "insert to a node with type not like ZkXmlNodeTypeElement"},
        {"a nameless child", [](const Ptr& p) { return p->addNode(element("")); },
         ZkXmlNodeTypeElement, "the inserted node without a clear name"},
        {"an attribute as element",
         [](const Ptr& p) {
             return p->addElementNode(ZkXmlNode::initAttributeWithName_WithValue("a", "1"));
         },
         ZkXmlNodeTypeElement, "the added element with type not like ZkXmlNodeTypeElement"},
        {"an element as attribute", [](const Ptr& p) { return p->addAttributeNode(element("c")); },
         ZkXmlNodeTypeElement, "the added attribute with type not like ZkXmlNodeTypeAttribute"},
        {"an element as text", [](const Ptr& p) { return p->addTextNode(element("c")); },
         ZkXmlNodeTypeElement, "the added text with type not like ZkXmlNodeTypeText"},
        {"an empty text", [](const Ptr& p) { return p->addText(""); }, ZkXmlNodeTypeElement,
         "add textnode without a clear text"},
        {"a node under itself", [](const Ptr& p) { return p->addNode(p); }, ZkXmlNodeTypeElement,
         "the inserted node is this node or one of its ancestors"},
    };
    for (const Case& c : cases) {
        Ptr parent = ZkXmlNode::initWithName_WithType("p", c.parentType);
        EXPECT_FALSE(c.add(parent)) << c.what;
        EXPECT_EQ(parent->errorInfo().name(), "insert failed Exception") << c.what;
        EXPECT_EQ(reason(parent), c.reason) << c.what;
        EXPECT_TRUE(parent->getALLNodes().empty()) << c.what;
    }

    // A success leaves the last failure's record alone.
    Ptr parent = element("p");
    EXPECT_FALSE(parent->addText(""));
    EXPECT_TRUE(parent->addText("t"));
    EXPECT_EQ(reason(parent), "add textnode without a clear text");

    Ptr grandchild = element("g");
    Ptr child = element("c");
    ASSERT_TRUE(parent->addNode(child));
    ASSERT_TRUE(child->addNode(grandchild));
    // The parent is already above the grandchild, so accepting it would close a ring of nodes that
    // hold each other. The refusal must also leave the existing parent link as it was.
    EXPECT_FALSE(grandchild->addNode(parent)) << "an ancestor";
    EXPECT_EQ(grandchild->nodeParent(), child);
}

TEST(ZkXmlNodeTest, DuplicateNamesGetAccumulatingKeys) {
    Ptr root = element("r");
    std::vector<Ptr> items;
    for (int i = 0; i < 3; ++i) {
        items.push_back(element("item"));
        ASSERT_TRUE(root->addElementNode(items.back()));
    }
    ASSERT_TRUE(root->addAttributeNode(ZkXmlNode::initAttributeWithName_WithValue("item", "1")));
    ASSERT_TRUE(root->addText("item"));

    // The key is the name plus a suffix for the kind, so an element, an attribute and a text can
    // share a name. A clash within a kind lengthens the key already tried: item_elmt is taken, so
    // the second item gets item_elmt_1, and the third item_elmt_1_2, not item_elmt_2.
    for (const char* key : {"item_elmt", "item_elmt_1", "item_elmt_1_2", "item_attr", "item_txt"}) {
        EXPECT_EQ(root->dicNodes().count(key), 1u) << key;
    }
    EXPECT_EQ(root->dicNodes().count("item_elmt_2"), 0u);
    EXPECT_EQ(root->dicElements().size(), 3u);
    EXPECT_EQ(root->getNodeWithName("item"), items[0]);
    EXPECT_EQ(root->getAllElementWithName("item"), items);
    // Any type: elements, then the attribute, then the text.
    EXPECT_EQ(shape(root),
              (std::vector<std::string>{"1:item", "1:item", "1:item", "2:item=1", "3:item"}));
    ZkXmlNode::List all = root->getAllNodeWithName_WithType("item", 0);
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[3]->nodeType(), ZkXmlNodeTypeAttribute);
    EXPECT_EQ(all[4]->nodeType(), ZkXmlNodeTypeText);
    for (const Ptr& child : all) EXPECT_EQ(child->nodeParent(), root);
}

TEST(ZkXmlNodeTest, FailedLookupsSayWhy) {
    Ptr root = element("r");
    Ptr empty = element("e");
    ASSERT_TRUE(root->addAttributeNode(ZkXmlNode::initAttributeWithName_WithValue("id", "7")));
    ASSERT_TRUE(root->addNode(ZkXmlNode::initWithName_WithType("odd", 0)));  // filed as a text
    Ptr text = ZkXmlNode::initWithName_WithType("hello", ZkXmlNodeTypeText);
    ASSERT_TRUE(root->addTextNode(text));

    struct Case {
        const char* what;
        std::function<bool()> lookupFails;
        Ptr node;
        std::string reason;
    };
    // A failure is recorded on the node that was asked, so each case names that node.
    // getNodeWithName does not fall back to attributes, which is why id is not found although root
    // has it. The odd node sits among the texts with type 0, so getTextWithName finds the name but
    // refuses the node for not being type 3.
    const Case cases[] = {
        {"a name held only as an attribute", [&] { return !root->getNodeWithName("id"); }, root,
         "could not found such a node with name [id]"},
        {"a missing name", [&] { return !root->getElementWithName("nope"); }, root,
         "could not found such a node with name [nope]"},
        {"a node of the wrong type", [&] { return !root->getTextWithName("odd"); }, root,
         "the node with name [odd] has a wrong type [0] which should be [3]"},
        {"an empty name", [&] { return root->getAllNodeWithName_WithType("", 1).empty(); }, root,
         "the wanted node without a clear name"},
        {"all of a childless node",
         [&] { return empty->getAllNodeWithName_WithType("x", 0).empty(); }, empty,
         "there is nothing to get"},
        {"an attribute of a text node", [&] { return !text->getAttributeWithName("id"); }, text,
         "there is no attribute to get"},
        {"a missing attribute's value", [&] { return !root->getAttributeValueWithName("no"); },
         root, "could not found such a node with name [no]"},
    };
    for (const Case& c : cases) {
        // The lookup must run before the record is read: several cases share root, and each
        // failure replaces the reason left by the one before.
        EXPECT_TRUE(c.lookupFails()) << c.what;
        EXPECT_EQ(c.node->errorInfo().name(), "get failed Exception") << c.what;
        EXPECT_EQ(reason(c.node), c.reason) << c.what;
    }

    EXPECT_EQ(root->getAttributeValueWithName("id"), "7");
    EXPECT_EQ(root->getAttributeWithName("id")->tagValue(), "7");
    EXPECT_TRUE(empty->getALLNodes().empty());
}

TEST(ZkXmlNodeTest, RemovalTakesTheFirstOrEveryMatch) {
    Ptr root = element("r");
    std::vector<Ptr> items;
    for (int i = 0; i < 3; ++i) {
        items.push_back(element("item"));
        ASSERT_TRUE(root->addElementNode(items.back()));
    }
    ASSERT_TRUE(root->addText("t"));

    // Takes out only the first item and clears its parent link. The other two keep their longer
    // keys; neither moves up to the freed one.
    EXPECT_TRUE(root->removeElementWithName("item"));
    EXPECT_EQ(items[0]->nodeParent(), nullptr);
    EXPECT_EQ(root->dicNodes().count("item_elmt"), 0u);
    // A typed search still finds the duplicates; a search of any type stops at the missing key.
    EXPECT_EQ(root->getAllElementWithName("item"), (ZkXmlNode::List{items[1], items[2]}));
    EXPECT_EQ(root->getNodeWithName("item"), nullptr);

    EXPECT_TRUE(root->removeALLElementWithName("item"));
    EXPECT_EQ(shape(root), (std::vector<std::string>{"3:t"}));
    EXPECT_FALSE(root->removeALLElementWithName("item"));
    EXPECT_TRUE(root->removeTextWithName("t"));
    EXPECT_TRUE(root->getALLNodes().empty());
    EXPECT_TRUE(root->dicNodes().empty());
}

TEST(ZkXmlNodeTest, FullXmlStringEscapesAndReadsBack) {
    Ptr root = element("r");
    ASSERT_TRUE(root->addAttributes({{"k", "a\"<&>'\n"}, {"n", "1"}}));
    ASSERT_TRUE(root->addElementNode(element("c")));
    ASSERT_TRUE(root->addText("x<y&z"));
    const std::string xml = root->fullXmlString();
    // The line break in the attribute becomes a numeric reference because a parser turns a literal
    // one into a space, and the value would not read back. The quotes, angle brackets and
    // ampersand are escaped there too. An element without children is closed within its own tag.
    EXPECT_EQ(xml, "<r k=\"a&quot;&lt;&amp;&gt;&apos;&#10;\" n=\"1\"><c/>x&lt;y&amp;z</r>");

    std::string error;
    Ptr back = ZkXmlNode::rootNodeWithString(xml, &error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_EQ(back->getAttributeValueWithName("k"), "a\"<&>'\n");
    EXPECT_EQ(back->fullXmlString(), xml);
}

TEST(ZkXmlNodeTest, TextOfAChildElement) {
    Ptr root = parse("<r><name>abc</name><empty/></r>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTextStringWithName("name"), "abc");
    // An element without text gives an empty string and a missing element gives no value, so a
    // caller can tell the two apart.
    EXPECT_EQ(root->getTextStringWithName("empty"), "");
    EXPECT_EQ(root->getTextStringWithName("missing"), std::nullopt);
}

TEST(ZkXmlNodeTest, DeepTreesAreWrittenAndReleasedWithoutRecursion) {
    const int depth = 50000;
    Ptr root = element("d");
    Ptr node = root;
    for (int i = 1; i < depth; ++i) {
        Ptr child = element("d");
        ASSERT_TRUE(node->addElementNode(child));
        node = child;
    }
    // This variable still holds the innermost element. Letting go of it leaves the chain to root,
    // so the reset below releases all of it at once.
    node.reset();
    // Each of the 49999 outer elements takes 7 characters, 3 to open and 4 to close, and the
    // childless innermost takes 4: 50000 * 7 - 3 = 349997.
    EXPECT_EQ(root->fullXmlString().size(), size_t{depth} * 7 - 3);
    root.reset();  // must not overflow the stack
}

// --- Building from a document ------------------------------------------------------------------

TEST(ZkXmlNodeTest, TreeHoldsAttributesFirstAndTrimmedTextInDocumentOrder) {
    struct Case {
        std::string document;
        std::vector<std::string> children;
    };
    // White space is dropped at the ends of a text and also beside a line break or an entity, so
    // two lines join as onetwo; a text of blanks alone makes no node. A child element splits the
    // text around it into two nodes. Comments and processing instructions leave nothing, and a
    // prefix stays part of the name, with the namespace declaration kept as an ordinary attribute.
    const Case cases[] = {
        {"<r a=\"1\" b=\"2\"><c/></r>", {"2:a=1", "2:b=2", "1:c"}},
        {"<r>  a  </r>", {"3:a"}},
        {"<r>  \n\t  </r>", {}},
        {"<r>x<c/>y</r>", {"3:x", "1:c", "3:y"}},
        {"<r>one\n   two</r>", {"3:onetwo"}},
        {"<r>a &amp; b</r>", {"3:a&b"}},
        {"<r><!-- note --><?pi data?></r>", {}},
        {"<r k=\"v\">t<c k=\"w\">u</c></r>", {"2:k=v", "3:t", "1:c"}},
        {"<ns:r xmlns:ns=\"urn:x\"><ns:a ns:k=\"v\"/></ns:r>", {"2:xmlns:ns=urn:x", "1:ns:a"}},
    };
    for (const Case& c : cases) {
        Ptr root = parse(c.document);
        ASSERT_NE(root, nullptr) << c.document;
        EXPECT_EQ(shape(root), c.children) << c.document;
    }
}

TEST(ZkXmlNodeTest, EndOfAnElementReturnsToItsParent) {
    // The text "in a" follows the end of b, so it must land in a and not in b; likewise c belongs
    // to r once a has closed.
    Ptr root = parse("<r><a><b/>in a</a><c/>in r</r>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(shape(root), (std::vector<std::string>{"1:a", "1:c", "3:in r"}));
    Ptr a = root->getElementWithName("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(shape(a), (std::vector<std::string>{"1:b", "3:in a"}));
    EXPECT_EQ(a->nodeParent(), root);
    EXPECT_EQ(root->nodeParent(), nullptr);
}

TEST(ZkXmlNodeTest, CutOffDocumentKeepsItsPartialTreeInTheBuilderOnly) {
    // The document stops on its fourth line, inside c, with the text 3 still pending. No tag
    // follows to add that text to the tree, so c below lacks it, while the finished a, b and d are
    // kept.
    const std::string document = "<r>\n<a>1</a>\n<b>2</b>\n<c k=\"v\"><d/>3";
    ZkXmlDomPaser builder(pf::Bytes(document.begin(), document.end()));
    Ptr root = builder.root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(shape(root), (std::vector<std::string>{"1:a", "1:b", "1:c"}));
    EXPECT_EQ(shape(root->getElementWithName("c")), (std::vector<std::string>{"2:k=v", "1:d"}));
    EXPECT_NE(builder.parseError().find("at line 4, column"), std::string::npos)
        << builder.parseError();
    EXPECT_EQ(builder.root(), root) << "parsed once";

    std::string error;
    EXPECT_EQ(ZkXmlNode::rootNodeWithString(document, &error), nullptr);
    EXPECT_EQ(error, "XML text: " + builder.parseError());
}

// Hands the document's events to a builder, renaming one end tag on the way.
class RenamingEnd : public pf::XmlParserDelegate {
public:
    explicit RenamingEnd(ZkXmlDomPaser& builder) : builder_(builder) {}
    void didStartElement(pf::XmlParser& p, const std::string& name,
                         const std::vector<std::pair<std::string, std::string>>& a) override {
        builder_.didStartElement(p, name, a);
    }
    void didEndElement(pf::XmlParser& p, const std::string& name) override {
        // The start of b went through unchanged, so this end no longer matches the open element.
        // Handing on p gives the builder the outer parser to abort.
        builder_.didEndElement(p, name == "b" ? "B" : name);
    }
    void foundCharacters(pf::XmlParser& p, std::string_view chunk) override {
        builder_.foundCharacters(p, chunk);
    }

private:
    ZkXmlDomPaser& builder_;
};

TEST(ZkXmlNodeTest, MismatchedEndAbortsAndKeepsWhatWasBuilt) {
    // This builder gets no document of its own; its tree comes from the events that the outer
    // parser sends through the renaming delegate.
    ZkXmlDomPaser builder(pf::Bytes{});
    RenamingEnd renaming(builder);
    pf::XmlParser parser(std::string("<r><a/><b>x</b><c/></r>"));
    parser.setDelegate(&renaming);
    EXPECT_FALSE(parser.parse());
    EXPECT_TRUE(parser.aborted());
    Ptr root = builder.root();
    ASSERT_NE(root, nullptr);
    // b joined the tree at its start tag, but its text was still pending when the wrong end
    // arrived. Parsing stops there, so c is never reached.
    EXPECT_EQ(shape(root), (std::vector<std::string>{"1:a", "1:b"}));
    EXPECT_TRUE(shape(root->getElementWithName("b")).empty()) << "its text was never added";
}

// --- Loading -------------------------------------------------------------------------------------

class ZkXmlNodeLoadTest : public testing::Test {
protected:
    // The bundle folder is a setting shared by the whole process, so TearDown must change it back
    // or later tests would look in this test's folder. If the temporary folder could not be made,
    // the assertion ends SetUp and gtest skips the test body.
    void SetUp() override {
        ASSERT_TRUE(bundle_.ok());
        pf::files::setBundleDir(bundle_.path());
    }
    void TearDown() override { pf::files::setBundleDir(""); }

    // Makes the parent folders first, which a name such as help/statement.xml needs. The assertion
    // returns from this helper only, so after a failed write the test still goes on.
    void put(const std::string& name, const pf::Bytes& content) const {
        pf::files::makeDirectories(pf::files::deletingLastPathComponent(bundle_.path(name)));
        ASSERT_TRUE(pf::files::writeAtomically(bundle_.path(name), content));
    }
    void put(const std::string& name, const std::string& content) const {
        put(name, pf::Bytes(content.begin(), content.end()));
    }
    void putEncoded(const std::string& name, const std::string& content) const {
        put(name, ZkFileCoder::encode_key(pf::Bytes(content.begin(), content.end()), key_));
    }

    zktest::TempDir bundle_;
    // putEncoded encodes with this key, and a test that reads such files must also store it under
    // kResourceKeyFileName, because the loader takes its key from the bundle.
    const pf::Bytes key_{'z', 'k', 0x01, 0xfe, 'k', 'e', 'y'};
};

TEST_F(ZkXmlNodeLoadTest, EncodedFileIsDecodedWithTheBundleKey) {
    put(ZkURLUtil::kResourceKeyFileName, key_);
    putEncoded("componentreg.xml.encode",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<components>\n  <item id=\"home\" class=\"ZkHomePage\"/>\n"
               "  <item id=\"news\" class=\"ZkNewsPage\"/>\n</components>\n");
    std::string error;
    Ptr root = ZkXmlNode::rootNodeWithEncodeFilePath("componentreg.xml.encode", &error);
    ASSERT_NE(root, nullptr) << error;
    EXPECT_EQ(root->tagName(), "components");
    std::vector<std::string> classes;
    // The blanks and line breaks between the items leave no text nodes, so each child here is an
    // element. With a text among them, getAttributeWithName would return null and the dereference
    // would be undefined.
    for (const Ptr& item : root->getALLNodes()) {
        classes.push_back(item->getAttributeWithName("class")->tagValue().value_or("?"));
    }
    EXPECT_EQ(classes, (std::vector<std::string>{"ZkHomePage", "ZkNewsPage"}));
}

TEST_F(ZkXmlNodeLoadTest, PlainFileIsReadFromTheBundleFolder) {
    // The byte e9 is é in ISO-8859-1; the tree must hold it as UTF-8, the two bytes c3 a9.
    put("help/statement.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><p t=\"\xe9\"/>");
    std::string error;
    Ptr root = ZkXmlNode::rootNodeWithFilePath("help/statement.xml", &error);
    ASSERT_NE(root, nullptr) << error;
    EXPECT_EQ(root->getAttributeValueWithName("t"), "\xc3\xa9") << "read in its declared encoding";
}

TEST_F(ZkXmlNodeLoadTest, UnusableDocumentsGiveNoneAndSayWhy) {
    put(ZkURLUtil::kResourceKeyFileName, key_);
    put("empty.xml", "");
    put("prolog.xml", "<?xml version=\"1.0\"?>\n<!-- nothing else -->\n");
    put("bad.xml", "<r>\n  <a>\n    <b =\"1\"/>\n</r>");
    put("entity.xml", "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>");
    putEncoded("requirementsCfg.xml.encode", "<r>\n<a>\n<b>x</b>\n</r>");
    putEncoded("blank.xml.encode", "   ");
    // Well-formed XML, but stored without encoding, so the encoded path must refuse it.
    put("plain.xml.encode", "<r/>");

    struct Case {
        const char* path;
        bool encoded;
        std::vector<std::string> errorHolds;
    };
    const Case cases[] = {
        {"missing.xml", false, {"Could not find file:[", "missing.xml]"}},
        {"empty.xml", false, {"empty.xml: the file is empty"}},
        {"prolog.xml", false, {"prolog.xml: ", "no element found", "at line 3"}},
        {"bad.xml", false, {"bad.xml: not well-formed (invalid token) at line 3, column 8"}},
        {"entity.xml", false, {"entity.xml: entity declarations are not allowed at line 1"}},
        {"missing.xml.encode", true, {"missing.xml.encode"}},
        {"requirementsCfg.xml.encode",
         true,
         {"requirementsCfg.xml.encode: mismatched tag at line 4, column 3"}},
        {"blank.xml.encode", true, {"blank.xml.encode: no element found"}},
        {"plain.xml.encode", true, {"plain.xml.encode"}},
    };
    for (const Case& c : cases) {
        std::string error;
        Ptr root = c.encoded ? ZkXmlNode::rootNodeWithEncodeFilePath(c.path, &error)
                             : ZkXmlNode::rootNodeWithFilePath(c.path, &error);
        EXPECT_EQ(root, nullptr) << c.path;
        // Each part only has to occur somewhere in the message; the text around it is left free.
        for (const std::string& part : c.errorHolds) {
            EXPECT_NE(error.find(part), std::string::npos) << c.path << ": " << error;
        }
    }

    std::string error;
    EXPECT_EQ(ZkXmlNode::rootNodeWithString("just text", &error), nullptr);
    EXPECT_NE(error.find("XML text: syntax error"), std::string::npos) << error;
    EXPECT_EQ(ZkXmlNode::rootNodeWithString(""), nullptr);
}

}  // namespace
