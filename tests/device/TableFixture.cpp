/*
 * Loads CSV tables into rows keyed by column name and puts the device's own table values into the
 * same kind of words, so that the two can be compared as text. read_fixture parses a file,
 * fixture_row_applies picks the rows for a mode, and the splitting and unescaping helpers take
 * single cells apart. On the other side, MIDI assignments, control kinds, layouts and record flags
 * become strings or sets of words. Apart from constant tables built on first use, nothing is kept
 * between calls.
 */
#include "TableFixture.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

using namespace qvr_tq::Vire;

namespace tq_test
{
namespace
{

// Walks the line once, with `quoted` telling whether a comma separates or belongs to the text. The
// line a,"b,""c""", gives three fields: a, then b,"c" and an empty one.
std::vector<std::string> parse_csv_line(const std::string& line)
{
    std::vector<std::string> out;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i)
    {
        const char c = line[i];
        if (quoted)
        {
            // Must be tested before the closing quote: a doubled quote inside quotes stands for
            // one quote character, and the extra ++i skips its second half.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"')
            {
                field += '"';
                ++i;
            }
            else if (c == '"')
                quoted = false;
            else
                field += c;
        }
        else if (c == '"')
            quoted = true;
        else if (c == ',')
        {
            out.push_back(field);
            field.clear();
        }
        else
            field += c;
    }
    // The last field has no comma after it. So n separating commas always give n + 1 fields, and
    // an empty line gives one empty field.
    out.push_back(field);
    return out;
}

} // namespace

// Reads line by line, so a quoted field cannot contain a line break. Blank lines are skipped.
std::vector<CsvRow> read_fixture(const std::string& name)
{
    std::ifstream in(std::string(TQ_DEVICE_DATA_DIR) + "/" + name);
    // Throws instead of returning no rows, since a test that loops over an empty table would pass
    // without checking anything.
    if (!in)
        throw std::runtime_error("missing fixture " + name);
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> header = parse_csv_line(line);
    std::vector<CsvRow> rows;
    while (std::getline(in, line))
    {
        if (line.empty())
            continue;
        const std::vector<std::string> fields = parse_csv_line(line);
        // The loop below indexes `fields` by header position, so a shorter line would read past
        // the end and a longer one would lose cells.
        if (fields.size() != header.size())
            throw std::runtime_error("bad fixture line in " + name + ": " + line);
        CsvRow row;
        for (std::size_t i = 0; i < header.size(); ++i)
            row[header[i]] = fields[i];
        rows.push_back(std::move(row));
    }
    return rows;
}

// These are the words that the "modes" column uses, as fixture_row_applies compares them.
const char* mode_key(Mode mode)
{
    return mode == Mode::vire ? "vire" : "zurezu";
}

// A row with modes "vire" and os21 "1" applies only to Mode::vire with `os21` set. The "modes"
// column is required, and at() throws without it.
bool fixture_row_applies(const CsvRow& row, Mode mode, bool os21)
{
    const std::string& modes = row.at("modes");
    if (modes != "both" && modes != mode_key(mode))
        return false;
    const auto os = row.find("os21");
    // The "os21" column is optional: without it, or with anything but "1" in it, the row applies
    // whatever `os21` is. The end() test has to come before os->second.
    return os == row.end() || os->second != "1" || os21;
}

// For example, an nrpn with number 1 and lsb 8 gives "nrpn:1:8". An entry without MIDI gives "-",
// not an empty string.
std::string midi_text(const Midi& midi)
{
    switch (midi.kind)
    {
    case MidiKind::cc:
        return "cc:" + std::to_string(midi.number);
    case MidiKind::cc_pair:
        return "ccpair:" + std::to_string(midi.number);
    case MidiKind::nrpn:
        return "nrpn:" + std::to_string(midi.number) + ":" + std::to_string(midi.lsb);
    case MidiKind::none:
        break;
    }
    return "-";
}

std::string control_text(Ctl ctl)
{
    switch (ctl)
    {
    case Ctl::rotary:
        return "rotary";
    case Ctl::plain_slider:
        return "plain_slider";
    case Ctl::fader:
        return "fader";
    case Ctl::linear:
        return "linear";
    case Ctl::note_slider:
        return "note_slider";
    case Ctl::toggle:
        return "toggle";
    case Ctl::button:
        return "button";
    case Ctl::buttons:
        return "buttons";
    case Ctl::combo:
        return "combo";
    case Ctl::grid:
        return "grid";
    case Ctl::menu:
        return "menu";
    case Ctl::value_list:
        return "value_list";
    case Ctl::name:
        return "name";
    // Both kinds share one word, so a comparison by this text cannot tell them apart.
    case Ctl::text:
    case Ctl::text_slider:
        return "text";
    }
    return "?";
}

// Only settings that differ from their neutral value give a token: 4 columns with button_toggle
// give "cols=4" and "toggle", a plain control an empty set.
std::set<std::string> layout_tokens(const Control& control)
{
    std::set<std::string> out;
    if (control.columns > 0)
        out.insert("cols=" + std::to_string(control.columns));
    if (control.item_width > 0)
        out.insert("width=" + std::to_string(control.item_width));
    if (control.combo_flags)
        out.insert("flags=ab");
    // Tested against zero, not for being positive as the sizes are, so a negative offset such as
    // -1 gives a token too.
    if (control.menu_offset != 0)
        out.insert("menu_offset=" + std::to_string(control.menu_offset));
    if (control.button_width > 0)
        out.insert("button_width=" + std::to_string(control.button_width));
    if (control.button_toggle)
        out.insert("toggle");
    if (control.flag_off)
        out.insert("flag_off");
    return out;
}

// Order and duplicates are lost; use split_list where they matter.
std::set<std::string> split_set(const std::string& text, char sep)
{
    const std::vector<std::string> list = split_list(text, sep);
    return {list.begin(), list.end()};
}

// Empty pieces are dropped: "a;;b;" gives a and b, and an empty text gives an empty list.
std::vector<std::string> split_list(const std::string& text, char sep)
{
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string piece;
    while (std::getline(in, piece, sep))
        if (!piece.empty())
            out.push_back(piece);
    return out;
}

std::set<std::string> flag_words(const Record& record)
{
    // A flag with no entry here leaves no word in the set, so a new flag needs a line of its own
    // to be noticed.
    static const std::pair<Flags, const char*> words[] = {
        {flag::no_dirty, "no_dirty"},
        {flag::not_automatable, "not_automatable"},
        {flag::not_macro_mappable, "not_macro_mappable"},
        {flag::not_mod_mappable, "not_mod_mappable"},
        {flag::not_listable, "not_listable"},
        {flag::options_cleared, "options_cleared"},
        {flag::no_rand_morph_layout, "no_rand_morph_layout"},
        {flag::preset_flags_cleared, "preset_flags_cleared"},
        {flag::extra_registration, "extra_registration"},
        {flag::not_in_image, "not_in_image"},
        {flag::remote_only, "remote_only"},
        {flag::layout_flag, "layout_flag"},
        {flag::offset_one, "offset_one"},
        {flag::clamp_to_max, "clamp_to_max"},
        {flag::type10, "type10"},
        {flag::range_explicit, "range_explicit"},
        {flag::host_of_wave, "host_of_wave"},
    };
    std::set<std::string> out;
    for (const auto& [bit, word] : words)
        if ((record.flags & bit) != 0)
            out.insert(word);
    if (!record.long_name.empty())
        out.insert("long=" + record.long_name);
    // Unlike the long name, an empty short name still counts: only a null pointer means none, and
    // "" gives "short=".
    if (record.short_name != nullptr)
        out.insert(std::string("short=") + record.short_name);
    return out;
}

// Expands references in place: "Off;@waves;On" gives Off, the texts of the list "waves" in file
// order, then On. A list name without rows adds nothing.
std::vector<std::string> fixture_list_names(const std::string& cell)
{
    // Read on the first call and then shared by later ones.
    static const std::vector<CsvRow> lists = read_fixture("lists.csv");
    std::vector<std::string> out;
    for (const std::string& token : split_list(cell, ';'))
    {
        // token[0] is a real character because split_list never returns an empty piece.
        if (token[0] != '@')
        {
            out.push_back(token);
            continue;
        }
        for (const CsvRow& row : lists)
            if (row.at("list") == token.substr(1))
                out.push_back(row.at("text"));
    }
    return out;
}

// Only a backslash followed by n is replaced; any other backslash stays, even at the end. A
// doubled backslash is no escape: two of them before an n give one backslash and a line break.
std::string unescape(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n')
        {
            out += '\n';
            ++i;
        }
        else
            out += text[i];
    }
    return out;
}

// emplace keeps the first record when a path occurs twice within a pass. The map holds copies, so
// it does not depend on `records` staying alive for its entries.
std::map<std::string, Record> by_path(const std::vector<Record>& records, int pass)
{
    std::map<std::string, Record> out;
    for (const Record& r : records)
        if (r.pass == pass)
            out.emplace(r.path, r);
    return out;
}

} // namespace tq_test
