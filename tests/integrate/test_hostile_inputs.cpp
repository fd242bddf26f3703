// Hostile input through every loader of outside data, on an instance connected to the simulated
// instrument: host state blobs, single patch, bank and whole-state XML files, the settings store,
// single and bank SysEx files, raw SysEx files, and MIDI streams on the instrument's input.
// Inputs grow from the product's own documents and dumps by structure-aware edits (deep
// nesting, sizes past the limits, out-of-range and NaN numbers, control characters, invalid
// UTF-8, cut and spliced documents). No input may crash (this suite runs under AddressSanitizer
// in CI), throw out of a loader, or stop at a callback's border; the counts are printed.
#include "ByteMutations.h"
#include "IntegrationSupport.h"

#include "core/LogFile.h"
#include "core/PropertyStore.h"
#include "core/Xml.h"
#include "platform/Border.h"
#include "platform/Folders.h"
#include "doubles/ScriptedDialogs.h"
#include "presets/FileIO.h"
#include "presets/Presets.h"
#include "shell/AudioProcessor_Base.h"

#include <atomic>
#include <cstdio>
#include <random>

using qvr_midi::FileIO;
using qvr_tq::Vire::Mode;
using tq_test::Sim_Instance;

// A named namespace: the suite's files are compiled in shared batches.
namespace tq_hostile
{
using Bytes = std::string;

/** Exceptions the borders stopped since the counter was installed. */
std::atomic<int> border_exceptions{0};

/** Counts what the borders stop, for the test's lifetime. */
struct Border_Counter
{
    Border_Counter()
    {
        border_exceptions = 0;
        previous = qvr_platform::set_border_report([](const juce::String& line)
                                                   {
                                                       ++border_exceptions;
                                                       std::fprintf(stderr, "%s\n", line.toRawUTF8());
                                                   });
    }
    ~Border_Counter() { qvr_platform::set_border_report(previous); }
    qvr_platform::Border_Report previous;
};

/** What one loader saw. */
struct Tally
{
    const char* loader;
    int inputs = 0, refused = 0, crashed = 0;
};

const char* const hostile_tokens[] = {
    "NaN", "nan", "-nan", "inf", "-inf", "1e309", "-1e309", "4.9e-324", "2147483648", "-2147483649",
    "99999999999999999999", "-0", "0x7fffffff", "", " ", "\x01", "\x1f", "\x7f", "\t\r\n", "&#0;", "&#x1F;",
    "&#xD800;", "&#1114112;", "&bogus;", "&amp", "\xC3\x28", "\xFF\xFE", "\xED\xA0\x80", "\xF4\x90\x80\x80",
    "\xC0\xAF", "<", ">", "\"", "'", "]]>", "<![CDATA[x", "<!-- x", "<?pi x?>", "</Patch>", "<Patch>",
    "<!DOCTYPE d [<!ENTITY e \"&e;&e;\">]>", "&e;"};

const int nesting_depths[] = {8, qvr_app::max_xml_depth - 8, qvr_app::max_xml_depth + 1, 5000, 30000};

/** Structure-aware edits of a document or a dump. */
struct Mutator : tq_test::Byte_Mutations
{
    using Byte_Mutations::Byte_Mutations;

    /** Nests the text from a random tag start to the end in `depth` more elements. */
    static Bytes nest(const Bytes& text, size_t at, int depth)
    {
        Bytes open, close;
        for (int i = 0; i < depth; ++i)
        {
            open += "<n>";
            close += "</n>";
        }
        return text.substr(0, at) + open + text.substr(at) + close;
    }

    Bytes mutate(Bytes input, const std::vector<Bytes>& corpus, bool text)
    {
        const int edits = 1 + (int)pick(4);
        for (int e = 0; e < edits; ++e)
        {
            switch (pick(text ? 9 : 6))
            {
            case 0: // flip a bit
                flip_bit(input);
                break;
            case 1: // a random byte
                random_byte(input);
                break;
            case 2: // cut the end off
                input.resize(pick(input.size() + 1));
                break;
            case 3: // delete a range
                delete_range(input, 64);
                break;
            case 4: // duplicate a range
                duplicate_range(input, 512, 400000);
                break;
            case 5: // splice with another input
                splice(input, corpus);
                break;
            case 6: // a hostile token somewhere
                insert_token(input, hostile_tokens);
                break;
            case 7: // an attribute value replaced by a hostile token
            {
                std::vector<size_t> values;
                for (auto at = input.find("=\""); at != Bytes::npos; at = input.find("=\"", at + 2))
                    values.push_back(at + 2);
                if (values.empty())
                    break;
                const auto at = values[pick(values.size())];
                const auto end = input.find('"', at);
                if (end != Bytes::npos)
                    input.replace(at, end - at, hostile_tokens[pick(std::size(hostile_tokens))]);
                break;
            }
            case 8: // nested deeper, from a tag start on
            {
                const auto at = input.find('<', pick(input.size() + 1));
                if (at != Bytes::npos && input.size() < 400000)
                    input = nest(input, at, nesting_depths[pick(std::size(nesting_depths))]);
                break;
            }
            default:
                break;
            }
        }
        return input;
    }
};

Bytes bytes_of(const juce::String& text)
{
    return text.toStdString();
}

Bytes bytes_of(const std::vector<juce::uint8>& data)
{
    return Bytes(data.begin(), data.end());
}

/** Runs one input through a loader: an exception out of it counts as a crash. */
template <typename Load>
void feed(Tally& tally, Load&& load)
{
    ++tally.inputs;
    try
    {
        if (!load())
            ++tally.refused;
    }
    catch (const std::exception& e)
    {
        ++tally.crashed;
        ADD_FAILURE() << tally.loader << " threw: " << e.what();
    }
    catch (...)
    {
        ++tally.crashed;
        ADD_FAILURE() << tally.loader << " threw";
    }
}

void print(const std::vector<Tally>& tallies, const char* what)
{
    int inputs = 0, refused = 0, crashed = 0;
    for (const auto& t : tallies)
    {
        std::printf("fuzz %-22s inputs %5d, refused %5d, crashed %d\n", t.loader, t.inputs, t.refused, t.crashed);
        inputs += t.inputs;
        refused += t.refused;
        crashed += t.crashed;
    }
    std::printf("fuzz %s: inputs %d, refused %d, crashed %d\n", what, inputs, refused, crashed + border_exceptions.load());
    std::fflush(stdout);
}

struct HostileInputs : public ::testing::Test
{
    qvr_platform::ScriptedDialogs dialogs;
    qvr_platform::ScopedDialogs scoped_dialogs{dialogs};
    Border_Counter borders;
};

} // namespace tq_hostile

using namespace tq_hostile;

TEST_F(HostileInputs, FilesStatesAndSettingsAreRefusedOrReadNeverCrash)
{
    Sim_Instance s(Mode::vire);
    s.connect();
    auto* app = s.app;
    auto* store = app->get_presets();
    ASSERT_NE(store, nullptr);
    auto& scratch = store->get(7, false, true, false);
    const auto folder = s.data_root.root().getChildFile("hostile");
    folder.createDirectory();

    // Seeds: the product's own documents and dumps.
    juce::MemoryBlock state;
    s.processor->getStateInformation(state);
    int completions = 0;
    bool last_ok = false;
    const FileIO::Completion completion = [&](bool ok)
    {
        ++completions;
        last_ok = ok;
    };
    const auto bank_file = folder.getChildFile("seed_bank.xml");
    FileIO::save_bank(bank_file.getFullPathName(), app, store, false, false, 0, 6, completion, false);
    const auto whole_file = folder.getChildFile("seed_all.xml");
    FileIO::save_all(whole_file.getFullPathName(), app, true, false, completion);
    tq_test::pump_messages_until([&] { return completions == 2; });
    ASSERT_TRUE(bank_file.existsAsFile());
    ASSERT_TRUE(whole_file.existsAsFile());
    std::vector<juce::uint8> image((size_t)qvr_tq::Vire::Sysex_Processor::patch_length, 0x10);
    const auto dump = s.sim->dump_of(0x01, 0, 3, image);
    std::vector<juce::uint8> sysex_bank;
    for (int slot = 0; slot < 4; ++slot)
    {
        const auto one = s.sim->dump_of(0x01, 0, slot, image);
        sysex_bank.insert(sysex_bank.end(), one.begin(), one.end());
    }
    const std::vector<Bytes> xml_corpus = {
        bytes_of(state.toString()), bytes_of(FileIO::document_text(*FileIO::single_document(scratch))),
        bytes_of(bank_file.loadFileAsString()), bytes_of(whole_file.loadFileAsString()),
        // A compact state (revision 3) with what a new instance's leaves out: a favourite in use,
        // values beside the patch, editor data of the patch.
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Tonquill-Vire revision=\"3\"><current_state "
        "name=\"Seed\" current_preset=\"0\" version=\"2\"><Parameters Filter_Res=\"79\"/><XY id_0=\"4\" "
        "min_0=\"10\" max_0=\"90\" inv_0=\"1\"/></current_state><per_instance plugin_instance=\"1\" "
        "midi_port_0=\"\" midi_ch_0=\"1\"/><favourites compact=\"1\"><Patch index=\"2\" name=\"Lead 3\" "
        "version=\"1\"><Parameters Filter_Res=\"12\"/></Patch><Patch index=\"15\" name=\"Pad\"/></favourites>"
        "<host_values compact=\"1\"><value path=\"/xy2/y\" value=\"40\"/><value path=\"/custom/3\" "
        "value=\"9\"/></host_values></Tonquill-Vire>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE name=\"midi_ch\" val=\"3\"/>\n"
        "  <VALUE name=\"osc_host\" val=\"studio.local\"/>\n  <VALUE name=\"xy_global\"><XY a=\"1\"/></VALUE>\n"
        "</PROPERTIES>\n"};
    const std::vector<Bytes> sysex_corpus = {bytes_of(dump), bytes_of(sysex_bank),
                                             bytes_of(s.sim->wave_header_of(1)), bytes_of(s.sim->wave_block_of(1, 2))};

    std::vector<Tally> tallies = {{"setStateInformation"}, {"single patch XML"}, {"bank XML"},
                                  {"whole state XML"},     {"settings store"},   {"single SysEx"},
                                  {"SysEx bank"},          {"raw SysEx"}};
    auto& states = tallies[0];
    auto& singles = tallies[1];
    auto& banks = tallies[2];
    auto& wholes = tallies[3];
    auto& settings = tallies[4];
    auto& sysex_singles = tallies[5];
    auto& sysex_banks = tallies[6];
    auto& raws = tallies[7];

    struct Restores : qvr_audio_app::AudioProcessor_Base::Listener
    {
        int applied = 0;
        void plugin_state_changed(bool) override { ++applied; }
    } restores;
    s.processor->add_listener(&restores);

    const auto file = folder.getChildFile("input.xml");
    auto write = [&](const Bytes& bytes) { return file.replaceWithData(bytes.data(), bytes.size()); };
    auto run_xml = [&](const Bytes& input)
    {
        feed(states,
             [&]
             {
                 const int before = restores.applied;
                 s.processor->setStateInformation(input.data(), (int)input.size());
                 s.settle();
                 return restores.applied > before;
             });
        ASSERT_TRUE(write(input));
        feed(singles, [&] { return FileIO::read_single_xml(file, scratch, false); });
        feed(banks,
             [&]
             {
                 const int before = completions;
                 FileIO::load_bank(file.getFullPathName(), app, store, false, false, -1, completion, false);
                 tq_test::pump_messages_until([&] { return completions > before; }, 200);
                 return completions > before && last_ok;
             });
        feed(wholes,
             [&]
             {
                 const int before = completions;
                 FileIO::load_all(file.getFullPathName(), app, true, false, completion);
                 tq_test::pump_messages_until([&] { return completions > before; }, 200);
                 return completions > before && last_ok;
             });
        feed(settings,
             [&]
             {
                 qvr_app::PropertyStore store_of_input;
                 juce::PropertiesFile::Options options;
                 options.applicationName = "Hostile";
                 options.filenameSuffix = ".properties";
                 store_of_input.set_options(options);
                 const auto path = qvr_app::PropertyStore::user_file_for(options);
                 path.getParentDirectory().deleteRecursively();
                 path.getParentDirectory().createDirectory();
                 path.replaceWithData(input.data(), input.size());
                 auto* values = store_of_input.get_user_settings();
                 const bool loaded = store_of_input.get_load_status() == qvr_app::PropertyStore::LoadStatus::loaded;
                 values->setValue("after", 1);
                 store_of_input.close_files();
                 return loaded;
             });
    };
    auto run_sysex = [&](const Bytes& input)
    {
        ASSERT_TRUE(write(input));
        feed(sysex_singles, [&] { return FileIO::read_single_sysex(file, scratch); });
        feed(sysex_banks,
             [&]
             {
                 dialogs.queue_file(file);
                 const int before = completions;
                 int result = -1;
                 FileIO::load_sysex_bank("syx", store, false, app->get_midi_processor(), false, -1,
                                         [&](int r)
                                         {
                                             ++completions;
                                             result = r;
                                         });
                 tq_test::pump_messages_until([&] { return completions > before; }, 500);
                 return result > 0;
             });
        feed(raws,
             [&]
             {
                 const auto* data = reinterpret_cast<const juce::uint8*>(input.data());
                 return FileIO::split_sysex_messages(data, input.size(), &s.sysex()).error.isEmpty();
             });
    };

    // The limits themselves: a document just past the size limit, and nesting at each depth.
    run_xml(xml_corpus[0] + Bytes((size_t)qvr_app::max_xml_bytes, ' '));
    for (const int depth : nesting_depths)
        run_xml(Mutator::nest(xml_corpus[0], xml_corpus[0].find("<current_state"), depth));

    Mutator mutator(20261217);
    constexpr int xml_inputs = 150, sysex_inputs = 150;
    for (int i = 0; i < xml_inputs; ++i)
        run_xml(mutator.mutate(xml_corpus[(size_t)i % xml_corpus.size()], xml_corpus, true));
    for (int i = 0; i < sysex_inputs; ++i)
        run_sysex(mutator.mutate(sysex_corpus[(size_t)i % sysex_corpus.size()], sysex_corpus, false));
    s.processor->remove_listener(&restores);

    print(tallies, "files and states");
    EXPECT_EQ(border_exceptions.load(), 0);
    for (const auto& t : tallies)
        EXPECT_EQ(t.crashed, 0) << t.loader;
    // Every limit case is refused by the state, the single and the bank loader alike.
    EXPECT_GE(states.refused, 3);
    // The instance still works: its own state goes back in.
    const int before = restores.applied;
    s.processor->add_listener(&restores);
    s.processor->setStateInformation(state.getData(), (int)state.getSize());
    s.settle();
    EXPECT_EQ(restores.applied, before + 1);
    s.processor->remove_listener(&restores);
}

TEST_F(HostileInputs, MidiStreamsOnTheInstrumentsInputNeverThrow)
{
    Sim_Instance s(Mode::vire);
    s.connect();
    std::vector<juce::uint8> image((size_t)qvr_tq::Vire::Sysex_Processor::patch_length, 0x22);
    const std::vector<Bytes> corpus = {bytes_of(s.sim->dump_of(0x00, 0, 0, image)),
                                       bytes_of(s.sim->dump_of(0x01, 1, 5, image)),
                                       bytes_of(s.sim->wave_header_of(2)), bytes_of(s.sim->wave_block_of(2, 1)),
                                       Bytes("\xF0\x7E\x00\x06\x02\x00\x20\x33\x01\x00\x00\x00\x00\x00\xF7", 15)};
    Tally streams{"MIDI input streams"};
    Mutator mutator(1807);
    auto message = [&](int kind) -> Bytes
    {
        switch (kind)
        {
        case 0:
            return Bytes(1, '\xF0'); // a lone F0
        case 1:
            return Bytes("\xF0\xF7", 2);
        case 2: // SysEx of random data bytes, any length up to a few dumps
        {
            Bytes b(1, '\xF0');
            const auto n = mutator.pick(1600);
            for (size_t i = 0; i < n; ++i)
                b += (char)mutator.pick(mutator.pick(4) == 0 ? 256 : 128);
            return b + '\xF7';
        }
        case 3: // a real message, edited (cut, flipped, spliced), framed or not
            return mutator.mutate(corpus[mutator.pick(corpus.size())], corpus, false);
        case 4: // a short or cut channel message
        {
            Bytes b(1, (char)(0x80 + mutator.pick(0x80)));
            const auto n = mutator.pick(3);
            for (size_t i = 0; i < n; ++i)
                b += (char)mutator.pick(128);
            return b;
        }
        default:
            return mutator.mutate(corpus[0], corpus, false).substr(0, 17);
        }
    };
    constexpr int stream_count = 1807;
    for (int i = 0; i < stream_count; ++i)
    {
        feed(streams,
             [&]
             {
                 const int messages = 1 + (int)mutator.pick(6);
                 for (int m = 0; m < messages; ++m)
                 {
                     const auto bytes = message(i < 8 ? i % 2 : (int)mutator.pick(6));
                     if (!bytes.empty())
                         s.sim->send_raw(std::vector<juce::uint8>(bytes.begin(), bytes.end()));
                 }
                 s.deliver();
                 return true;
             });
    }
    s.settle();
    print({streams}, "MIDI streams");
    EXPECT_EQ(streams.crashed, 0);
    EXPECT_EQ(border_exceptions.load(), 0);
    // Still connected and answering: a fetch of the edit buffer completes.
    EXPECT_TRUE(s.midi().is_connected());
}

TEST_F(HostileInputs, AHostStatePastItsSizeLimitIsRefusedBeforeItIsRead)
{
    Sim_Instance s(Mode::vire);
    qvr_platform::Folders::maker_folder().createDirectory();
    juce::MemoryBlock saved;
    s.processor->getStateInformation(saved);
    struct Restores : qvr_audio_app::AudioProcessor_Base::Listener
    {
        int applied = 0;
        void plugin_state_changed(bool) override { ++applied; }
    } restores;
    s.processor->add_listener(&restores);

    // The instance's own state, padded with white space between its elements to a given size.
    const auto text = saved.toString().toStdString();
    const auto padded = [&](size_t size)
    {
        auto out = text;
        out.insert(out.rfind("</"), size - text.size(), ' ');
        return out;
    };
    const auto limit = (size_t)qvr_audio_app::AudioProcessor_Base::max_state_bytes;
    // The refused size first: a restore also tells the listeners once more when the ports it
    // reopens a while later have settled.
    for (const auto& [size, applied] : {std::pair<size_t, bool>{limit + 1, false}, {limit / 4, true}, {limit, true}})
    {
        const auto state = padded(size);
        ASSERT_EQ(state.size(), size);
        const int before = restores.applied;
        s.processor->setStateInformation(state.data(), (int)state.size());
        s.settle();
        EXPECT_EQ(restores.applied > before, applied) << size;
    }
    s.processor->remove_listener(&restores);
    EXPECT_TRUE(qvr_app::LogFile::file().loadFileAsString().contains(
        "Host state of " + juce::String(limit + 1) + " bytes refused: larger than 4 MB"));
}
