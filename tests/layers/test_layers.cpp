// The layer order of src/ (docs/ARCHITECTURE.md) holds, and the check that enforces it finds each
// kind of fault it is there for.

#include "LayerCheck.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace fs = std::filesystem;
using qvr_layers::check_layers;
using qvr_layers::read_layer_order;

namespace
{

// Puts each line on a row of its own for a failure message; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& l : lines)
        text += l + "\n";
    return text;
}

/** A scratch source tree with its own layer order, removed afterwards. */
class ScratchTree
{
public:
    // Builds the baseline the cases add to. It holds one fault, side/Old.cpp including the higher
    // folder "high", and the order tolerates exactly that one, so an untouched tree checks without
    // a problem.
    ScratchTree()
    {
        // The random suffix keeps apart test processes that run at the same time.
        // create_directories accepts a folder that already exists, so with a fixed name they would
        // mix their files.
        std::random_device rd;
        root = fs::temp_directory_path() / ("tq_layers_" + std::to_string(rd()));
        fs::create_directories(root / "src");
        // The trailing '#' comments, the line with two folders and the quoted include also put the
        // parser to work. "high/gui" stands above "high", so a gui sub-folder may include its own
        // folder but not the reverse.
        write("ARCHITECTURE.md", "# Layers\n\n```layers\n"
                                 "os   low          # lowest\n"
                                 "core mid side     # one level, two folders\n"
                                 "core high\n"
                                 "gui  high/gui\n"
                                 "gui  view\n"
                                 "top  plugin\n"
                                 "allow side/Old.cpp \"high/H.h\"   # tolerated for now\n"
                                 "```\n");
        // The fault the order tolerates.
        write("src/side/Old.cpp", "#include \"high/H.h\"\n");
        write("src/high/H.h", "\n");
    }
    ~ScratchTree() { fs::remove_all(root); }
    // A copy would delete the same folder in its destructor while the other object still uses it.
    ScratchTree(const ScratchTree&) = delete;
    ScratchTree& operator=(const ScratchTree&) = delete;

    // `relative` starts at the root of the tree, not at src/, so source files need the "src/"
    // prefix. An existing file is replaced, which lets a case rewrite side/Old.cpp. The stream is
    // a temporary and closes at the end of its statement, so the text is on disk before check()
    // reads it.
    void write(const std::string& relative, const std::string& text)
    {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << text;
    }

    // Reads the order anew on each call. The check starts at src/, so problems name files as
    // "low/L.cpp", the form the expected fragments use.
    std::vector<std::string> check()
    {
        std::string error;
        const auto order = read_layer_order(root / "ARCHITECTURE.md", error);
        // A mistake in the scratch order shows up here by its own message, not only as a puzzling
        // list of problems.
        EXPECT_EQ(error, "");
        return check_layers(root / "src", order);
    }

    // Public because a test also reads Markdown files of its own from here.
    fs::path root;
};

} // namespace

TEST(Layers, SourceTreeFollowsTheLayerOrder)
{
    // The folder that holds both docs/ and src/ of the real project.
    const fs::path source_root = TQ_SOURCE_ROOT;
    std::string error;
    const auto order = read_layer_order(source_root / "docs" / "ARCHITECTURE.md", error);
    // Stops here, since without levels the check below would say nothing useful about src/.
    ASSERT_FALSE(order.levels.empty()) << error;
    const auto problems = check_layers(source_root / "src", order);
    EXPECT_TRUE(problems.empty()) << problems.size() << " layer problem(s) in src/:\n" << joined(problems);
}

TEST(Layers, TheCheckNamesFileAndIncludeForEachKindOfFault)
{
    struct Case
    {
        const char* what;
        // Path from the root of the tree, then the file's text; written on top of the baseline
        // files.
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::string> expected; // fragments of the one expected problem; none: clean
    };
    const std::vector<Case> cases = {
        {"a clean tree: down the order, within a level, a gui sub-folder over its folder",
         {{"src/low/L.h", "#pragma once\n"},
          {"src/mid/M.h", "#include \"low/L.h\"\n#include <juce_core/juce_core.h>\n"},
          {"src/side/S.cpp", "#include \"mid/M.h\"\n"},
          {"src/high/gui/G.cpp", "#include \"high/H.h\"\n#include <juce_gui_basics/juce_gui_basics.h>\n"},
          {"src/high/H.h",
           "#include \"side/S.cpp\"\n// #include \"view/V.h\"\n/* #include \"view/V.h\" */\n"},
          {"src/view/V.h", "#include \"high/gui/G.cpp\"\n"},
          {"src/plugin/P.cpp", "#include \"view/V.h\"\n"}},
         {}},
        {"a lower folder includes a higher one",
         {{"src/low/L.cpp", "#include <vector>\n\n#include \"mid/M.h\"\n"}, {"src/mid/M.h", "\n"}},
         {"low/L.cpp:3: #include \"mid/M.h\"", "\"low\" is below \"mid\""}},
        {"the OS layer may use a GUI module",
         {{"src/low/L.cpp", "#include <juce_gui_basics/juce_gui_basics.h>\n"}},
         {}},
        {"a core folder includes a GUI module",
         {{"src/mid/M.cpp", "#include <juce_gui_basics/juce_gui_basics.h>\n"}},
         {"mid/M.cpp:1: #include <juce_gui_basics/juce_gui_basics.h>", "includes GUI code"}},
        {"a core folder includes a gui sub-folder",
         {{"src/high/H.cpp", "#include \"high/gui/G.h\"\n"}, {"src/high/gui/G.h", "\n"}},
         {"high/H.cpp:1: #include \"high/gui/G.h\"", "core code may not include GUI code"}},
        {"two folders of one level include each other",
         {{"src/mid/M.cpp", "#include \"side/S.h\"\n"},
          {"src/side/S.h", "\n"},
          {"src/side/S.cpp", "#include \"mid/M.h\"\n"},
          {"src/mid/M.h", "\n"}},
         {"cycle", "mid/M.cpp:1: #include \"side/S.h\"", "side/S.cpp:1: #include \"mid/M.h\""}},
        {"an allowance covers its fault only",
         {{"src/side/Old.cpp", "#include \"high/H.h\"\n#include \"view/V.h\"\n"}, {"src/view/V.h", "\n"}},
         {"side/Old.cpp:2: #include \"view/V.h\""}},
        {"a core folder sets a look-and-feel itself",
         {{"src/mid/M.cpp", "void f(juce::Component& c)\n{\n    c.setLookAndFeel (nullptr);\n}\n"}},
         {"mid/M.cpp:3: calls setLookAndFeel", "core folder \"mid\" does GUI work"}},
        {"a core folder sets JUCE's default look-and-feel",
         {{"src/high/H.cpp", "// setLookAndFeel(x) in a comment is no call\n"
                             "void g() { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }\n"}},
         {"high/H.cpp:2: calls setDefaultLookAndFeel"}},
        {"the OS layer and the GUI levels may set a look-and-feel; a longer name is no call",
         {{"src/low/L.cpp", "void f(juce::Component& c) { c.setLookAndFeel(nullptr); }\n"},
          {"src/view/V.cpp", "void f(juce::Component& c) { c.setLookAndFeel(nullptr); }\n"},
          {"src/mid/M.cpp", "void f() { my_setLookAndFeel(1); take_setLookAndFeelLater(2); }\n"}},
         {}},
        {"a folder outside the order",
         {{"src/stray/X.cpp", "#include \"low/L.h\"\n"}, {"src/low/L.h", "\n"}},
         {"stray/X.cpp", "\"stray\" has no place in the layer order"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new tree for each case, so that no file of an earlier case can cause or hide a
        // problem.
        ScratchTree tree;
        for (const auto& [path, text] : c.files)
            tree.write(path, text);
        const auto problems = tree.check();
        if (c.expected.empty())
        {
            EXPECT_TRUE(problems.empty()) << joined(problems);
            continue;
        }
        // Exactly one, so a fault reported twice or a side effect fails too. The assertion also
        // guards problems[0] below; when it fails it leaves the whole test, and the cases after it
        // do not run.
        ASSERT_EQ(problems.size(), 1u) << joined(problems);
        for (const auto& fragment : c.expected)
            EXPECT_NE(problems[0].find(fragment), std::string::npos) << problems[0] << "\nlacks: " << fragment;
    }
}

// Both refusals must give empty levels and also a message that names the reason, as callers tell a
// refused order by its empty levels.
TEST(Layers, AnOrderWithoutItsBlockOrWithAFolderTwiceIsRefused)
{
    ScratchTree tree;
    std::string error;
    tree.write("none.md", "# nothing here\n");
    EXPECT_TRUE(read_layer_order(tree.root / "none.md", error).levels.empty());
    EXPECT_NE(error.find("no ```layers block"), std::string::npos) << error;
    // Folder "a" stands on the first level and again beside "b" on the second, so its place would
    // be ambiguous.
    tree.write("twice.md", "```layers\ncore a\ncore b a\n```\n");
    EXPECT_TRUE(read_layer_order(tree.root / "twice.md", error).levels.empty());
    EXPECT_NE(error.find("twice: a"), std::string::npos) << error;
}

TEST(Layers, AnAllowanceThatMatchesNoFaultIsReported)
{
    ScratchTree tree; // its order allows side/Old.cpp to include "high/H.h"
    // Replaces the baseline file and with it the tolerated include. The new include points down
    // the order and is no fault itself, so the unmatched allowance is the only problem left.
    tree.write("src/side/Old.cpp", "#include \"low/L.h\"\n");
    tree.write("src/low/L.h", "\n");
    const auto problems = tree.check();
    ASSERT_EQ(problems.size(), 1u) << joined(problems);
    // The text has no line number after the file name, because no include in the file matches the
    // allowance.
    EXPECT_NE(problems[0].find("side/Old.cpp: allowance for #include \"high/H.h\" matches no fault"), std::string::npos)
        << problems[0];
}
