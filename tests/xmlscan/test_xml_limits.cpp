// The limits every XML loader applies before JUCE's parser sees a text: nesting depth, size, and
// no document type declaration; what a depth count must skip; and the documents of ours that
// must pass.
#include "core/Xml.h"

#include <gtest/gtest.h>

namespace
{
juce::String nested_elements(int depth, const juce::String& inner = {})
{
    juce::String text;
    for (int i = 0; i < depth; ++i)
        text << "<e>";
    text << inner;
    for (int i = 0; i < depth; ++i)
        text << "</e>";
    return text;
}
} // namespace

TEST(XmlLimits, DepthSizeAndDeclarationsAreRefusedBeforeParsing)
{
    using qvr_app::max_xml_depth;
    struct Case
    {
        juce::String text;
        bool accepted;
        const char* fault; ///< part of the reason given
    };
    const juce::String deep_open = juce::String::repeatedString("<e>", 30000);
    const Case cases[] = {
        {nested_elements(max_xml_depth), true, ""},
        {nested_elements(max_xml_depth + 1), false, "nested deeper than 256 elements"},
        {"<r>" + deep_open + "</r>", false, "nested deeper"},                     // never closed
        {"<r>" + juce::String::repeatedString("<e/>", 30000) + "</r>", true, ""}, // wide, not deep
        // Tags inside comments, CDATA, processing instructions and quoted values do not nest.
        {"<r><!--" + deep_open + "--></r>", true, ""},
        {"<r><![CDATA[" + deep_open + "]]></r>", true, ""},
        {"<r><?pi " + deep_open + "?></r>", true, ""},
        {"<r a=\"" + deep_open + "\" b='>" + deep_open + "'/>", true, ""},
        {"<!DOCTYPE r [<!ENTITY a \"&a;&a;\">]><r>&a;</r>", false, "document type declaration"},
        {"<r><!ENTITY a \"x\"></r>", false, "document type declaration"},
        {"<r>" + juce::String::repeatedString(" ", (int)qvr_app::max_xml_bytes) + "</r>", false, "larger than 32 MB"},
    };
    for (const auto& c : cases)
    {
        const auto fault = qvr_app::xml_limits_fault(c.text);
        EXPECT_EQ(fault.isEmpty(), c.accepted) << c.text.substring(0, 80);
        EXPECT_TRUE(fault.contains(c.fault)) << fault;
        EXPECT_EQ(qvr_app::parse_xml_strict(c.text) != nullptr, c.accepted) << c.text.substring(0, 80);
        EXPECT_EQ(qvr_app::parse_xml_bounded(c.text) != nullptr, c.accepted) << c.text.substring(0, 80);
    }
}

TEST(XmlLimits, FilesPastTheSizeLimitAreNotRead)
{
    juce::TemporaryFile temp(".xml");
    const auto file = temp.getFile();
    ASSERT_TRUE(file.replaceWithText("<r/>"));
    EXPECT_NE(qvr_app::parse_xml_file_strict(file), nullptr);
    {
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        out.setPosition(0);
        out.truncate();
        out << "<r>";
        out.setPosition(qvr_app::max_xml_bytes);
        out << "</r>";
    }
    EXPECT_GT(file.getSize(), qvr_app::max_xml_bytes);
    EXPECT_EQ(qvr_app::parse_xml_file_strict(file), nullptr);
    EXPECT_EQ(qvr_app::parse_xml_file_bounded(file), nullptr);
}

TEST(XmlLimits, OurOwnDocumentsPass)
{
    // Plug-in states saved by earlier versions and this one, and a settings file with a value
    // stored as XML.
    const auto states = juce::File(TQ_STATES_DIR);
    int checked = 0;
    for (const auto& f : states.findChildFiles(juce::File::findFiles, false, "*.xml"))
    {
        EXPECT_NE(qvr_app::parse_xml_file_strict(f), nullptr) << f.getFileName();
        ++checked;
    }
    EXPECT_GE(checked, 3);
    EXPECT_NE(qvr_app::parse_xml_strict("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
                                        "  <VALUE name=\"xy_global\"><XY><Set a=\"1\"/></XY></VALUE>\n</PROPERTIES>\n"),
              nullptr);
}
