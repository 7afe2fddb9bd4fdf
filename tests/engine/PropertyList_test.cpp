/*
 * Checks how property lists are turned from text into values, and how the two XML readers
 * underneath behave. Text goes through a reader into a tree of elements, and one converter shared
 * by both readers turns that tree into a PlistValue or an error. The parameterised fixture runs
 * the conversion rules once per reader, passing the reader in as a function. The plain tests call
 * the readers directly, to compare their trees or to pin what the RapidXML one refuses, and the
 * last ones cover the point and rectangle strings found inside property lists.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/assets/PropertyList.h"
#include "engine/assets/XmlTree.h"
#include "engine/assets/xml/RapidXmlTree.h"
#include "engine/assets/xml/TinyXmlTree.h"

namespace kite {
namespace {

// Every property-list rule runs over both XML readers: tinyxml2 (desktop, phone) and RapidXML
// (browser).
struct Reader {
    const char* name;
    XmlTreeReader read;
};
// googletest finds this by argument-dependent lookup, so it must stay in the namespace of Reader.
// Without it a failure would print the parameter as raw bytes.
void PrintTo(const Reader& reader, std::ostream* out) {
    *out << reader.name;
}
constexpr Reader kReaders[] = {{"TinyXml", parseXmlTreeTinyXml}, {"RapidXml", parseXmlTreeRapidXml}};

class PropertyList : public ::testing::TestWithParam<Reader> {
  protected:
    // A test that does not care about the reason may leave the error out; the parser is then given
    // a scratch string, so it gets a valid pointer either way.
    std::optional<PlistValue> parseDocument(std::string_view xml, std::string* error = nullptr) {
        std::string ignored;
        return parsePropertyList(xml, GetParam().read, error ? error : &ignored);
    }
    std::optional<PlistValue> parse(const std::string& body, std::string* error = nullptr) {
        return parseDocument(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">" +
                body + "</plist>",
            error);
    }
};

// Names the runs after the reader, as in ReadsEveryValueType/TinyXml, where googletest would
// otherwise number them. Such names may hold only letters, digits and underscores, and must differ
// from one another.
INSTANTIATE_TEST_SUITE_P(Readers, PropertyList, ::testing::ValuesIn(kReaders),
                         [](const ::testing::TestParamInfo<Reader>& info) {
                             return std::string(info.param.name);
                         });

TEST_P(PropertyList, ReadsEveryValueType) {
    std::string error;
    auto v = parse(R"(<dict>
        <key>name</key><string>  two words &amp; &lt;more&gt; </string>
        <key>empty</key><string/>
        <key>cdata</key><string><![CDATA[{{1,2},{3,4}}]]></string>
        <key>count</key><integer>-42</integer>
        <key>big</key><integer>9000000000</integer>
        <key>scale</key><real> 0.5 </real>
        <key>whole</key><real>3</real>
        <key>on</key><true/>
        <key>off</key><false/>
        <key>blob</key><data>AAEC</data>
        <key>when</key><date>2024-01-02T03:04:05Z</date>
        <key>list</key><array><integer>1</integer><array/><dict/></array>
        <key>nested</key><dict><key>deep</key><string>x</string></dict>
    </dict>)",
                   &error);
    // Stops here on failure, because everything below dereferences the value.
    ASSERT_TRUE(v) << error;
    const PlistValue& d = *v;
    ASSERT_TRUE(d.dict());
    EXPECT_EQ(d.dict()->size(), 13u);
    // Spaces at both ends of a string are kept and the entities resolved. Numbers differ: the
    // scale above is written with spaces around it and still reads as 0.5.
    EXPECT_EQ(*d["name"]->string(), "  two words & <more> ");
    EXPECT_EQ(*d["empty"]->string(), "");
    EXPECT_EQ(*d["cdata"]->string(), "{{1,2},{3,4}}");
    // std::get throws unless the value is held as a long long, so this checks the stored type as
    // well as the number. The next value, 9000000000, would not fit in 32 bits.
    EXPECT_EQ(std::get<long long>(d["count"]->value), -42);
    EXPECT_EQ(std::get<long long>(d["big"]->value), 9000000000LL);
    // number() also takes an integer and gives it as a double, so callers need not care which
    // element was written. A boolean is not converted, as checked below.
    EXPECT_EQ(d["count"]->number(), -42.0);
    EXPECT_EQ(d["scale"]->number(), 0.5);
    EXPECT_EQ(d["whole"]->number(), 3.0);
    EXPECT_EQ(d["on"]->boolean(), true);
    EXPECT_EQ(d["off"]->boolean(), false);
    EXPECT_EQ(d["on"]->number(), std::nullopt);
    EXPECT_EQ(d["name"]->boolean(), std::nullopt);
    // Data stays as its base64 text, undecoded, and a date likewise stays as written.
    EXPECT_EQ(*d["blob"]->string(), "AAEC");
    EXPECT_EQ(*d["when"]->string(), "2024-01-02T03:04:05Z");
    const PlistValue::Array* list = d["list"]->array();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[0].number(), 1.0);
    EXPECT_TRUE((*list)[1].array() && (*list)[1].array()->empty());
    EXPECT_TRUE((*list)[2].dict() && (*list)[2].dict()->empty());
    // Looking up a key gives a pointer, null for an absent key, so each level has to be
    // dereferenced before the next lookup.
    EXPECT_EQ(*(*d["nested"])["deep"]->string(), "x");
    EXPECT_EQ(d["absent"], nullptr);
    EXPECT_EQ((*d["name"])["x"], nullptr);  // not a dict
}

// The strings XML spells in more than one way, as both readers must resolve them.
TEST_P(PropertyList, CharacterDataReadsAsTinyXmlReadsIt) {
    // Line breaks become one \n each: in the long case \r\n, \r and \n\r give one apiece and \r\r
    // gives two. The XML standard would read \n\r as two. Breaks written as references are left
    // alone, and the result of a reference is not scanned again, so &#38;amp; yields &amp;. A run
    // of blanks standing apart from other text is dropped, while a blank inside CDATA is kept.
    struct Case {
        const char* xml;
        std::string text;
    } cases[] = {
        {"&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
        {"&#65;&#x42;&#x4a;&#0067;", "ABJC"},
        {"&#233;&#x20AC;&#x1F600;", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"&#38;amp;", "&amp;"},
        {"<![CDATA[&amp; <b>]]>", "&amp; <b>"},
        {"a\r\nb\rc\n\rd\r\re", "a\nb\nc\nd\n\ne"},
        {"<![CDATA[a\r\nb]]>", "a\nb"},
        {"&#13;&#10;", "\r\n"},
        {"a<!-- note -->b", "ab"},
        {"a<!-- note -->  ", "a"},
        {"  <![CDATA[x]]>  ", "x"},
        {"<![CDATA[ ]]>", " "},
        {"\v\f<!-- -->x", "x"},
        {" x ", " x "},
        {"a<!other>b", "ab"},
        {"]]> > }", "]]> > }"},
    };
    for (const Case& c : cases) {
        std::string xml = std::string("<plist><string>") + c.xml + "</string></plist>";
        std::string error;
        auto v = parseDocument(xml, &error);
        ASSERT_TRUE(v) << c.xml << ": " << error;
        EXPECT_EQ(*v->string(), c.text) << c.xml;
    }
}

TEST_P(PropertyList, MalformedInputGivesNothingAndAReason) {
    // The XML is a std::string so that one case can hold a NUL. Its length is given by hand: 25
    // characters before the NUL, the NUL itself and 8 after it make 34; without the length the
    // text would end at the NUL. The overflow cases lie beyond a signed 64-bit integer, about
    // 9.2e18, and beyond a double, about 1.8e308.
    struct Case {
        const char* label;
        std::string xml;
    } cases[] = {
        {"empty", ""},
        {"not xml", "frames: {}"},
        {"unclosed", "<plist><dict><key>frames</key>"},
        {"root not plist", "<dict><key>a</key><string>b</string></dict>"},
        {"empty plist", "<plist></plist>"},
        {"two values", "<plist><string>a</string><string>b</string></plist>"},
        {"key without value", "<plist><dict><key>a</key></dict></plist>"},
        {"value without key", "<plist><dict><string>a</string></dict></plist>"},
        {"two keys", "<plist><dict><key>a</key><key>b</key><string>c</string></dict></plist>"},
        {"markup in key", "<plist><dict><key>a<b/></key><string>c</string></dict></plist>"},
        {"markup in string", "<plist><string>a<b/></string></plist>"},
        {"text in dict", "<plist><dict>stray<key>a</key><true/></dict></plist>"},
        {"text in array", "<plist><array>1</array></plist>"},
        {"text in true", "<plist><true>yes</true></plist>"},
        {"integer with junk", "<plist><integer>12abc</integer></plist>"},
        {"integer empty", "<plist><integer/></plist>"},
        {"integer real", "<plist><integer>1.5</integer></plist>"},
        {"integer overflow", "<plist><integer>99999999999999999999</integer></plist>"},
        {"real word", "<plist><real>half</real></plist>"},
        {"real nan", "<plist><real>nan</real></plist>"},
        {"real inf", "<plist><real>inf</real></plist>"},
        {"real overflow", "<plist><real>1e400</real></plist>"},
        {"real hexadecimal", "<plist><real>0x1p3</real></plist>"},
        {"real plus", "<plist><real>+1</real></plist>"},
        {"unknown element", "<plist><dict><key>a</key><float>1</float></dict></plist>"},
        {"embedded NUL cuts the file", std::string("<plist><string>a</string>\0</plist>", 34)},
        {"mismatched close", "<plist><true/></list>"},
        {"text after the root", "<plist><true/></plist>junk"},
        {"unclosed comment", "<plist><true/><!-- </plist>"},
        {"unclosed CDATA", "<plist><string><![CDATA[x</string></plist>"},
        {"attribute without value", "<plist version><true/></plist>"},
        {"unquoted attribute", "<plist version=1><true/></plist>"},
        {"only a comment", "<!-- plist -->"},
        {"element name of digits", "<plist><1a/></plist>"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a reason left from the one before cannot satisfy the check. The
        // words are not compared here, just that there are some.
        std::string error;
        EXPECT_EQ(parseDocument(c.xml, &error), std::nullopt) << c.label;
        EXPECT_FALSE(error.empty()) << c.label;
    }
}

// Well-formed XML that is not a property list: the reasons come from the one converter, so both
// readers give the same words and the same line.
TEST_P(PropertyList, ConversionErrorsNameTheLine) {
    struct Case {
        std::string xml;
        const char* error;
    } cases[] = {
        {"<dict/>", "root element is not <plist>"},
        {"<plist>\n</plist>", "<plist> is empty"},
        {"<plist><true/>\n<false/></plist>", "<plist> holds more than one value"},
        {"<plist>\n<dict>\r\n<key>a</key>\n</dict></plist>", "line 2: <key>a</key> has no value"},
        {"<plist><dict>\n\n<string>a</string></dict></plist>", "line 3: expected <key> in <dict>"},
        {"<plist>\n<dict>\n<key>a</key>\n<integer>1x</integer></dict></plist>", "line 4: bad <integer>"},
        {"<plist>\n<real>1,5</real></plist>", "line 2: bad <real>"},
        {"<plist><!-- \n -->\n<array>1</array></plist>", "line 3: text inside <array>"},
        {"<plist><string>a\n<b/></string></plist>", "line 1: <string> holds markup"},
        {"<plist><true><x/></true></plist>", "line 1: <true/> and <false/> hold nothing"},
        {"<plist><array>\n<float/></array></plist>", "line 2: unknown element <float>"},
    };
    for (const Case& c : cases) {
        std::string error;
        // Uses the bare document, as the header added by parse() would shift these lines by two.
        EXPECT_EQ(parseDocument(c.xml, &error), std::nullopt) << c.xml;
        EXPECT_EQ(error, c.error) << c.xml;
    }
}

std::string nestedArrays(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<array>";
    for (int i = 0; i < depth; ++i) s += "</array>";
    return s;
}

TEST_P(PropertyList, NestingIsCapped) {
    // 64 arrays pass although the plist element around them makes 65 open elements, so the cap
    // counts values and not the root.
    EXPECT_TRUE(parse(nestedArrays(64)));
    std::string error;
    EXPECT_EQ(parse(nestedArrays(65), &error), std::nullopt);
    EXPECT_EQ(error, "line 3: nesting deeper than 64 levels");
    // Far past the cap the XML reader itself stops, long before the stack would run out.
    EXPECT_EQ(parse(nestedArrays(200000), &error), std::nullopt);
}

// The same documents give the same tree from both readers, names, lines and text alike.
TEST(XmlTreeReaders, AgreeOnWellFormedDocuments) {
    // The first document has a byte order mark, a document type and mixed line endings. The second
    // hides > and /> in attribute values and has a second element after the root. The third
    // spreads comments and CDATA over several lines to test the line count.
    const std::string documents[] = {
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"x.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\r\n  <key>frames</key>\n  <dict>\n    <key>a.png</key>\n"
        "    <dict><key>frame</key><string>{{1,2},{3,4}}</string>\n<key>rotated</key><false/></dict>\n"
        "  </dict>\n</dict>\n</plist>\n",
        "<plist a=\"1 > 0\" b='/>'><array><true /><false></false ><string> x\n y </string></array></plist>"
        "<!-- after --><second/>",
        "<plist>\n<!-- one\ntwo -->\n<string>a<!--\n-->b\r\n<![CDATA[\nc]]>d</string></plist>",
    };
    for (const std::string& xml : documents) {
        std::string tinyError, rapidError;
        auto tiny = parseXmlTreeTinyXml(xml, &tinyError);
        auto rapid = parseXmlTreeRapidXml(xml, &rapidError);
        ASSERT_TRUE(tiny) << xml << ": " << tinyError;
        ASSERT_TRUE(rapid) << xml << ": " << rapidError;
        EXPECT_EQ(*tiny, *rapid) << xml;
    }
    auto doc = parseXmlTreeRapidXml(documents[2], nullptr);
    ASSERT_TRUE(doc);
    // The returned element stands for the document itself, so its first child is the plist and
    // that one's first child the string.
    const XmlElement& string = doc->children.at(0).children.at(0);
    EXPECT_EQ(string.line, 4);
    // The pieces are a, then b with its \r\n turned into \n, then the CDATA's \n and c, then d.
    // The break inside the comment adds nothing.
    EXPECT_EQ(string.text, "ab\n\ncd");
}

// Entity names are case-sensitive and the x of a hexadecimal reference must be small. Zero, the
// surrogate D800 and anything past 10FFFF are no characters, and the twenty-digit number must not
// wrap round into a valid one. The last case runs into the closing tag without its semicolon.
TEST(RapidXmlTree, RefusesReferencesXmlDoesNotHave) {
    // tinyxml2 passes these through, each in its own way; RapidXML's reader refuses them.
    const char* texts[] = {"a & b",
                           "&nbsp;",
                           "&AMP;",
                           "&amp",
                           "&#0;",
                           "&#;",
                           "&#X41;",
                           "&#12a;",
                           "&#xD800;",
                           "&#x110000;",
                           "&#99999999999999999999;",
                           "&#65"};
    for (const char* text : texts) {
        std::string error;
        std::string xml = std::string("<plist>\n<string>") + text + "</string></plist>";
        EXPECT_EQ(parseXmlTreeRapidXml(xml, &error), std::nullopt) << text;
        EXPECT_EQ(error, "line 2: '&' starts no known reference") << text;
    }
}

TEST(RapidXmlTree, RefusesDocumentTypesTinyXmlEndsEarly) {
    // tinyxml2 ends a document type at its first '>', so it would read the rest of these as markup.
    const char* documents[] = {"<!DOCTYPE a [<!ENTITY e 'x'>]>\n<plist><true/></plist>",
                               "<plist>\n<string>a<!DOCTYPE b>c</string></plist>"};
    for (const char* xml : documents) {
        std::string error;
        EXPECT_EQ(parseXmlTreeRapidXml(xml, &error), std::nullopt) << xml;
        // Searches for the reason instead of comparing the whole message, because the two document
        // types stand on different lines. The first is refused for its internal subset, the second
        // for standing inside an element.
        EXPECT_NE(error.find("a document type only in the prolog, without an internal subset"),
                  std::string::npos)
            << error;
    }
}

TEST(RapidXmlTree, RefusesNamesThatAreNotXmlNames) {
    // RapidXML would take these whole; tinyxml2 refuses them or skips the \v.
    const char* documents[] = {"<plist>\n<\vtrue/></plist>", "<plist>\n<tr\x01ue/></plist>",
                               "<plist>\n<-a/></plist>"};
    for (const char* xml : documents) {
        std::string error;
        EXPECT_EQ(parseXmlTreeRapidXml(xml, &error), std::nullopt) << xml;
        EXPECT_EQ(error, "line 2: bad element name") << xml;
    }
    // The counterpart to the refusals: colon, underscore, dot, digit, hyphen and non-ASCII bytes
    // are accepted after the first letter, whereas the hyphen at the start of -a was not.
    EXPECT_TRUE(parseXmlTreeRapidXml("<a:b_c.d-1\xC3\xA9/>", nullptr));
}

TEST(RapidXmlTree, ParseErrorsNameTheLine) {
    std::string error;
    EXPECT_EQ(parseXmlTreeRapidXml("<plist>\n<dict>\n</plist>", &error), std::nullopt);
    // The line is where the parser stopped: the closing tag that does not match the open dict. In
    // the next document it is the point where the input ends inside a tag.
    EXPECT_EQ(error, "line 3: invalid closing tag name");
    EXPECT_EQ(parseXmlTreeRapidXml("<plist>\n\n<dict", &error), std::nullopt);
    EXPECT_EQ(error, "line 3: expected >");
}

std::string repeated(const std::string& part, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += part;
    return s;
}

// RapidXML recurses once per open element, so the depth is counted before it starts: exactly, or
// a hostile file could hide its nesting from the count and exhaust the stack.
TEST(RapidXmlTree, CountsNestingAsRapidXmlReadsIt) {
    // Exactly at the cap of 256, so together with the 257 case it pins the limit from both sides.
    const std::string deepest = repeated("<a>", 256) + repeated("</a>", 256);
    EXPECT_TRUE(parseXmlTreeRapidXml(deepest, nullptr));
    // The accepted cases look deep but are not: 10000 empty elements side by side are two levels
    // deep, and tags inside comments or quotes open nothing. The refused ones look shallow. A
    // count that ended a declaration at its first ?> would take the quoted closing tag as real and
    // stay near 1 while 301 elements are open. A count that trusted a quoted /> would see 300
    // empty elements where 300 are nested.
    struct Case {
        const char* label;
        std::string xml;
        bool accepted;
    } cases[] = {
        {"one past the cap", repeated("<a>", 257) + repeated("</a>", 257), false},
        {"many empty elements side by side", "<a>" + repeated("<b x='1'/><c></c>", 5000) + "</a>", true},
        {"markup inside comments, CDATA, PIs and quotes",
         "<a>" + repeated("<!-- <b> --><![CDATA[<b>]]><?pi <b>?><c x='<b>' y=\"/>\"/>", 300) + "</a>", true},
        {"closings hidden in a declaration's quotes",
         "<r>" + repeated("<a><?xml v=\"?></a>\"?>", 300) + repeated("</a>", 300) + "</r>", false},
        {"openings behind a quoted \"/>\"", repeated("<a x='/>'>", 300) + repeated("</a>", 300), false},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(parseXmlTreeRapidXml(c.xml, &error).has_value(), c.accepted) << c.label << ": " << error;
        if (!c.accepted) {
            EXPECT_EQ(error, "nesting deeper than 256 elements") << c.label;
        }
    }
}

TEST(PlistStrings, Points) {
    // Blanks may surround the numbers, but the braces and the single comma are required. Forms
    // that common number parsers accept, such as +1, nan, inf and 0x10, are refused, and 1e39 is
    // refused for exceeding a float, whose largest value is about 3.4e38.
    struct Case {
        const char* text;
        std::optional<Vec2> point;
    } cases[] = {
        {"{1,2}", Vec2{1, 2}},     {" { -1.5 ,\t2e1 } ", Vec2{-1.5f, 20}},
        {"{0,.5}", Vec2{0, 0.5f}}, {"", std::nullopt},
        {"1,2", std::nullopt},     {"{1,2", std::nullopt},
        {"{1,2}}", std::nullopt},  {"{1,2}x", std::nullopt},
        {"{1 2}", std::nullopt},   {"{1,2,3}", std::nullopt},
        {"{1,,2}", std::nullopt},  {"{,2}", std::nullopt},
        {"{a,b}", std::nullopt},   {"{+1,2}", std::nullopt},
        {"{1x,2}", std::nullopt},  {"{nan,1}", std::nullopt},
        {"{inf,1}", std::nullopt}, {"{1e39,1}", std::nullopt},
        {"{{1,2}}", std::nullopt}, {"{0x10,1}", std::nullopt},
        {"{1e,2}", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parsePlistPoint(c.text), c.point) << '"' << c.text << '"';
}

TEST(PlistStrings, Rects) {
    // The first pair is the origin and the second the size. A negative origin and a zero height
    // are accepted; a missing comma between the pairs or anything after the last brace is not.
    struct Case {
        const char* text;
        std::optional<Rect> rect;
    } cases[] = {
        {"{{1,2},{3,4}}", Rect{1, 2, 3, 4}},
        {" { {1, 2} , { 3 ,4} } ", Rect{1, 2, 3, 4}},
        {"{{-0.5,2},{30,0}}", Rect{-0.5f, 2, 30, 0}},
        {"{1,2}", std::nullopt},
        {"{{1,2},{3}}", std::nullopt},
        {"{{1,2},{3,4}", std::nullopt},
        {"{{1,2},{3,4}} ,", std::nullopt},
        {"{{1,2}{3,4}}", std::nullopt},
        {"{{1,2},{3,4},{5,6}}", std::nullopt},
        {"{{1,2},3,4}", std::nullopt},
        {"{{1;2},{3,4}}", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parsePlistRect(c.text), c.rect) << '"' << c.text << '"';
}

}  // namespace
}  // namespace kite
