/*
 * Checks a source tree against a layering written down in a markdown file. read_layer_order turns
 * the fenced block of that file into ordered levels and allowances, and check_layers walks the
 * sources and compares each include with them. Comments are stripped before lines are scanned, and
 * paths are reduced to folder units, which are what the levels rank. Includes that pass the level
 * check become edges of a folder graph, and that graph is searched for cycles last. Faults in the
 * tree come back as text, one entry per problem, so an empty result means that nothing was found.
 */
#include "LayerCheck.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace qvr_layers
{
namespace
{

/** One quoted or angled include of a file. */
struct Include
{
    int line = 0;
    std::string text;  ///< as written, without the delimiters
    bool angled = false;
};

/** The lines of a file without their comments (line and block comments), numbered from 1. */
std::vector<std::pair<int, std::string>> code_lines_of(const fs::path& file)
{
    std::vector<std::pair<int, std::string>> lines;
    std::ifstream in(file);
    std::string line;
    // Lives outside the line loop because a block comment can run over many lines.
    bool in_block_comment = false;
    for (int number = 1; std::getline(in, line); ++number)
    {
        std::string code;
        for (size_t i = 0; i < line.size(); ++i)
        {
            if (in_block_comment)
            {
                // On the last character of a line compare sees a single character, which never
                // equals the two-character mark, so no bounds check is needed.
                if (line.compare(i, 2, "*/") == 0)
                {
                    in_block_comment = false;
                    ++i;
                }
                continue;
            }
            if (line.compare(i, 2, "/*") == 0)
            {
                in_block_comment = true;
                ++i;
                continue;
            }
            if (line.compare(i, 2, "//") == 0)
                break;
            code += line[i];
        }
        // A line that was all comment is kept as an empty string.
        lines.emplace_back(number, code);
    }
    return lines;
}

/** The includes of a file, skipping commented-out lines and block comments. */
std::vector<Include> includes_of(const fs::path& file)
{
    std::vector<Include> found;
    for (const auto& [number, code] : code_lines_of(file))
    {
        const auto hash = code.find_first_not_of(" \t");
        if (hash == std::string::npos || code[hash] != '#')
            continue;
        // Blanks may stand between the hash and the word, so "#  include" is found as well.
        const auto word = code.find_first_not_of(" \t", hash + 1);
        if (word == std::string::npos || code.compare(word, 7, "include") != 0)
            continue;
        // An include that names a macro has neither delimiter and is passed over.
        const auto open = code.find_first_of("\"<", word + 7);
        if (open == std::string::npos)
            continue;
        const char close_char = code[open] == '"' ? '"' : '>';
        const auto close = code.find(close_char, open + 1);
        if (close == std::string::npos)
            continue;
        // For #include "a/b.h" the quotes are at 9 and 15, so 15 - 9 - 1 = 5 characters are taken:
        // a/b.h.
        found.push_back({number, code.substr(open + 1, close - open - 1), code[open] == '<'});
    }
    return found;
}

/** The folder a path relative to the source root belongs to: its first component, or
    "<first>/gui" when one of its folders below the first is named "gui". Empty for a file
    directly in the root. */
std::string unit_of(const fs::path& relative)
{
    std::vector<std::string> parts;
    for (const auto& p : relative)
        parts.push_back(p.string());
    if (parts.size() < 2)
        return {};
    // The search starts below the first folder and stops before the file name:
    // "synth/gui/knobs/Dial.cpp" gives "synth/gui", while "gui/Dial.cpp" gives plain "gui".
    for (size_t i = 1; i + 1 < parts.size(); ++i)
        if (parts[i] == "gui")
            return parts[0] + "/gui";
    return parts[0];
}

/** The GUI operations core code may not call itself (it reaches them through the interfaces the GUI
    layer installs), each as the name of the call. */
const char* const gui_calls[] = {"setLookAndFeel", "setDefaultLookAndFeel"};

/** The first GUI operation `code` calls, or null. A call is the name, not part of a longer name,
    followed by "(" (blanks allowed between). */
const char* gui_call_in(const std::string& code)
{
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold for non-ASCII text.
    auto is_name_char = [](char c) { return std::isalnum((unsigned char)c) != 0 || c == '_'; };
    for (const char* call : gui_calls)
    {
        const std::string name = call;
        // A rejected match does not end the search: a real call may follow later on the same line.
        for (auto at = code.find(name); at != std::string::npos; at = code.find(name, at + 1))
        {
            if (at > 0 && is_name_char(code[at - 1]))
                continue;
            auto after = at + name.size();
            while (after < code.size() && (code[after] == ' ' || code[after] == '\t'))
                ++after;
            if (after < code.size() && code[after] == '(' && !is_name_char(code[at + name.size()]))
                return call;
        }
    }
    return nullptr;
}

// Matches a module's folder or its own header. The slash and the ".h" keep out modules whose names
// merely begin the same way. JuceHeader.h counts because that generated header pulls in the
// project's modules.
bool is_gui_module(const std::string& include)
{
    for (const char* module : {"juce_gui_basics", "juce_gui_extra", "juce_audio_utils"})
        if (include.rfind(std::string(module) + "/", 0) == 0 || include == std::string(module) + ".h")
            return true;
    return include == "JuceHeader.h";
}

// Strips the carriage return too, which getline leaves on files with Windows line ends; without
// that the fence lines would not compare equal.
std::string trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r");
    const auto e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

} // namespace

// On failure sets error and returns an empty order. On success error is left untouched, so the
// caller should pass it in empty.
LayerOrder read_layer_order(const fs::path& markdown, std::string& error)
{
    std::ifstream in(markdown);
    if (!in)
    {
        error = "cannot read " + markdown.string();
        return {};
    }
    LayerOrder order;
    std::set<std::string> seen;
    std::string line;
    bool inside = false, closed = false;
    while (std::getline(in, line))
    {
        const auto text = trim(line);
        if (!inside)
        {
            // Text before the opening fence is ignored, and the fence line itself is not parsed.
            inside = text == "```layers";
            continue;
        }
        if (text == "```")
        {
            closed = true;
            break;
        }
        // A hash starts a remark: "core midi # lowest" leaves "core midi". Without a hash, find
        // gives npos and substr keeps the whole text.
        const auto content = trim(text.substr(0, text.find('#')));
        if (content.empty())
            continue;
        std::istringstream words(content);
        std::string kind, folder;
        words >> kind;
        if (kind == "allow")
        {
            Allowance a;
            // The include must be written with its quotes or angle brackets, as check_layers looks
            // it up in that form, and the file as a path from the source root with forward
            // slashes.
            if (!(words >> a.file >> a.include))
            {
                error = "allow line without file and include: " + content;
                return {};
            }
            order.allowances.push_back(a);
            continue;
        }
        if (kind != "core" && kind != "os" && kind != "gui" && kind != "top")
        {
            error = "layer line without core/os/gui/top: " + content;
            return {};
        }
        Level level;
        // The two flags differ only for "os": it counts as core but may use GUI modules. "core"
        // may not, while "gui" and "top" are not core and may.
        level.core = kind == "core" || kind == "os";
        level.gui_modules = kind != "core";
        while (words >> folder)
        {
            // A folder can have just one level; a second entry would silently replace the first in
            // the map check_layers builds.
            if (!seen.insert(folder).second)
            {
                error = "folder listed twice: " + folder;
                return {};
            }
            level.folders.push_back(folder);
        }
        if (level.folders.empty())
        {
            error = "layer line without folders: " + content;
            return {};
        }
        // The position in the list is the rank: the first layer line is the lowest level.
        order.levels.push_back(level);
    }
    // A block that is never closed is refused even if its lines were read, since its end may have
    // been cut off.
    if (!closed || order.levels.empty())
    {
        error = "no ```layers block in " + markdown.string();
        return {};
    }
    return order;
}

// A source root that does not exist makes the directory iterator throw rather than return a
// problem.
std::vector<std::string> check_layers(const fs::path& src_root, const LayerOrder& layer_order)
{
    const auto& order = layer_order.levels;
    // Folders on one layer line share a number, so the level check lets them include each other;
    // only the cycle search limits them.
    std::map<std::string, int> level_of;
    for (size_t i = 0; i < order.size(); ++i)
        for (const auto& f : order[i].folders)
            level_of[f] = (int)i;
    std::map<std::pair<std::string, std::string>, bool> allowed; // -> used
    for (const auto& a : layer_order.allowances)
        allowed[{a.file, a.include}] = false;

    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(src_root))
    {
        const auto ext = entry.path().extension();
        if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp"))
            files.push_back(entry.path());
    }
    // Directory iteration has no fixed order. Sorting keeps the reports stable and decides which
    // include is remembered as the first for an edge.
    std::sort(files.begin(), files.end());

    std::vector<std::string> problems;
    std::set<std::string> unplaced;
    // Folder graph for the cycle check: from -> to -> first include that makes the edge.
    std::map<std::string, std::map<std::string, std::string>> edges;

    for (const auto& file : files)
    {
        const auto relative = fs::relative(file, src_root);
        const auto unit = unit_of(relative);
        if (unit.empty())
            continue;
        const auto here = level_of.find(unit);
        if (here == level_of.end())
        {
            // Reported once per folder, at its first file. The includes of such a folder are not
            // checked until it has a place.
            if (unplaced.insert(unit).second)
                problems.push_back(relative.generic_string() + ": folder \"" + unit +
                                   "\" has no place in the layer order");
            continue;
        }
        const bool core = order[(size_t)here->second].core;
        const bool gui_modules = order[(size_t)here->second].gui_modules;
        // Allowances cover includes only; a GUI call in a core folder is reported regardless.
        if (!gui_modules)
            for (const auto& [number, code] : code_lines_of(file))
                if (const char* call = gui_call_in(code))
                    problems.push_back(relative.generic_string() + ":" + std::to_string(number) + ": calls " +
                                       call + ": core folder \"" + unit + "\" does GUI work");
        for (const auto& inc : includes_of(file))
        {
            const auto written = inc.angled ? "<" + inc.text + ">" : "\"" + inc.text + "\"";
            const auto where = relative.generic_string() + ":" + std::to_string(inc.line) + ": #include " + written;
            const auto allowance = allowed.find({relative.generic_string(), written});
            // Only a lookup here. The allowance is marked as used where it really suppresses a
            // fault, so one for a harmless include still shows up as stale.
            const bool tolerated = allowance != allowed.end();
            if (!gui_modules && inc.angled && is_gui_module(inc.text))
            {
                if (tolerated)
                {
                    allowance->second = true;
                    continue;
                }
                problems.push_back(where + ": core folder \"" + unit + "\" includes GUI code");
                continue;
            }
            if (inc.angled)
                continue;
            // Our includes name a path below the source root; a bare name is a sibling file.
            fs::path target = fs::path(inc.text);
            if (!fs::exists(src_root / target))
            {
                target = relative.parent_path() / inc.text;
                if (!fs::exists(src_root / target))
                    continue; // not one of ours
            }
            // Normalising matters for sibling paths: "synth/gui/../Voice.h" becomes
            // "synth/Voice.h" and so belongs to "synth", not "synth/gui".
            const auto to = unit_of(target.lexically_normal());
            const auto there = level_of.find(to);
            if (to.empty() || to == unit || there == level_of.end())
                continue;
            // With "core midi" as level 0 and "gui window" as level 1, an include from midi to
            // window gives 1 > 0 and is a fault; the reverse is fine.
            if (there->second > here->second)
            {
                if (tolerated)
                {
                    allowance->second = true;
                    continue;
                }
                const bool gui_target = !order[(size_t)there->second].core;
                problems.push_back(where + ": \"" + unit + "\" is below \"" + to + "\"" +
                                   (core && gui_target ? " (and core code may not include GUI code)" : ""));
                continue;
            }
            // Upward includes never get here, tolerated or not, so edges stay level or go down. A
            // cycle can therefore only lie among folders of one level. emplace keeps the first
            // include found for a pair.
            edges[unit].emplace(to, where);
        }
    }

    for (const auto& [key, used] : allowed)
        if (!used)
            problems.push_back(key.first + ": allowance for #include " + key.second +
                               " matches no fault any more: remove it from the layer order");

    // Cycles between folders (Tarjan's strongly connected components).
    std::map<std::string, int> index, low;
    std::vector<std::string> stack;
    std::set<std::string> on_stack;
    int counter = 0;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(const std::string&)> visit = [&](const std::string& v)
    {
        index[v] = low[v] = counter++;
        stack.push_back(v);
        on_stack.insert(v);
        // Indexing adds an empty entry for a folder without edges. Adding to a std::map leaves
        // references to its other entries valid, so this loop survives the recursion.
        for (const auto& [w, why] : edges[v])
        {
            if (!index.count(w))
            {
                visit(w);
                low[v] = std::min(low[v], low[w]);
            }
            else if (on_stack.count(w))
                low[v] = std::min(low[v], index[w]);
        }
        // The folder can reach one found earlier that is still on the stack, so it stays there for
        // that one to collect. With a -> b -> a, b has index 1 but low 0 and waits; a has 0 and 0
        // and pops both.
        if (low[v] != index[v])
            return;
        std::vector<std::string> component;
        std::string w;
        do
        {
            w = stack.back();
            stack.pop_back();
            on_stack.erase(w);
            component.push_back(w);
        } while (w != v);
        // A folder alone is no cycle, as includes within one folder never become edges.
        if (component.size() < 2)
            return;
        std::sort(component.begin(), component.end());
        std::string text = "folders include each other in a cycle:";
        for (const auto& a : component)
            for (const auto& [b, why] : edges[a])
                if (std::find(component.begin(), component.end(), b) != component.end())
                    text += "\n    " + why + " (" + a + " -> " + b + ")";
        problems.push_back(text);
    };
    // The names are copied first because visit can add entries to edges, which would otherwise
    // change under the loop.
    std::vector<std::string> units;
    for (const auto& [u, _] : edges)
        units.push_back(u);
    for (const auto& u : units)
        if (!index.count(u))
            visit(u);
    return problems;
}

} // namespace qvr_layers
