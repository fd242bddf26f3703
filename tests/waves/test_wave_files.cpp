// Wavetable files: the check of the 2678-byte form, sending a file to a slot, and the wavetables'
// stored form inside the state.
#include "WaveSupport.h"

using qvr_tq::Vire::Mode;
using qvr_tq::Vire::Wavetable;
using tq_test::Sim_Instance;

namespace
{

// The stream reads the vector's memory without copying it, which works because the vector outlives
// the stream.
bool passes(const std::vector<juce::uint8>& file)
{
    juce::MemoryInputStream stream(file.data(), file.size(), false);
    return Wavetable::load_wavetable_syx(stream);
}

// Damages one property of a good file at a time and puts the result through both checks, the one
// reading a stream and the one reading memory, which have to agree in every case.
TEST(WaveFiles, TheCheckTakesOnlyWellFormedFilesOfEitherSynthesizer)
{
    Sim_Instance s(Mode::vire);
    const auto good = tq_test::wave_file_of(*s.sim, 2);
    ASSERT_EQ(good.size(), 2678u);
    auto zurezu = good;
    // A file is a 23-byte header message followed by five blocks of 531 bytes: 23 + 5 * 531 =
    // 2678. The messages start at 0, 23, 554, 1085, 1616 and 2147, and each carries its own copy
    // of the synthesizer's header, so all six must be changed.
    for (int start : {0, 23, 23 + 531, 23 + 2 * 531, 23 + 3 * 531, 23 + 4 * 531})
    {
        zurezu[(size_t)start + 5] = 0x11;
        zurezu[(size_t)start + 6] = 0x01;
        zurezu[(size_t)start + 7] = 0x33;
    }
    struct Case
    {
        const char* what;
        std::function<void(std::vector<juce::uint8>&)> change;
        bool ok;
    };
    // Offsets are the start of a message plus a position within it. Position 15 of a block is its
    // number, counted from 0, so the fifth block must hold 4 and a 3 there is refused. Position 8
    // is the command, and 23 + 531 - 1 = 553 is the final byte of the first block.
    const Case cases[] = {
        {"as read back", [](auto&) {}, true},
        {"Zurezu header", [&](auto& f) { f = zurezu; }, true},
        {"one byte short", [](auto& f) { f.pop_back(); }, false},
        {"one byte long", [](auto& f) { f.push_back(0xF7); }, false},
        {"fifth block numbered 3", [](auto& f) { f[23 + 4 * 531 + 15] = 3; }, false},
        {"header command 06", [](auto& f) { f[8] = 0x06; }, false},
        {"block of another maker", [](auto& f) { f[23 + 531 + 2] = 0x21; }, false},
        {"block command 07", [](auto& f) { f[23 + 2 * 531 + 8] = 0x07; }, false},
        {"block without its F7", [](auto& f) { f[23 + 531 - 1] = 0x00; }, false},
    };
    for (const auto& c : cases)
    {
        auto file = good;
        c.change(file);
        EXPECT_EQ(passes(file), c.ok) << c.what;
        EXPECT_EQ(Wavetable::is_wavetable_file(file.data(), file.size()), c.ok) << c.what;
    }
}

// Sends a file carrying the other synthesizer's headers and compares the six outgoing messages
// with it byte by byte. Just two things may differ: the first 8 bytes of a message, which become
// this mode's header, and byte 14, which becomes the target slot.
TEST(WaveFiles, SendingAFileToASlotRewritesTheSlotAndTheHeaderOnly)
{
    for (const Mode mode : {Mode::vire, Mode::zurezu})
    {
        Sim_Instance s(mode);
        s.connect();
        // A file made by the other synthesizer goes out in this mode's dialect.
        auto file = tq_test::wave_file_of(*s.sim, 4);
        const auto own_header = tq_sim::Synth_Simulator::header_of(mode == Mode::vire ? tq_sim::Mode::vire
                                                                                      : tq_sim::Mode::zurezu);
        const auto other_header = tq_sim::Synth_Simulator::header_of(mode == Mode::vire ? tq_sim::Mode::zurezu
                                                                                        : tq_sim::Mode::vire);
        for (int start : {0, 23, 23 + 531, 23 + 2 * 531, 23 + 3 * 531, 23 + 4 * 531})
            std::copy(other_header.begin(), other_header.end(), file.begin() + start);
        s.sim->clear_received();
        // Empties the monitor, so the "Send wave" lines checked later belong to this transfer.
        s.monitor_texts();

        ASSERT_TRUE(s.sysex().send_wave(6, juce::MemoryBlock(file.data(), file.size())));
        s.deliver();

        const auto sent = s.sim->received_sysex();
        ASSERT_EQ(sent.size(), 6u);
        // Running offset of the current message within the file. It ends at the file's size only
        // if the messages together cover the file without gap or overlap.
        size_t at = 0;
        for (size_t m = 0; m < sent.size(); ++m)
        {
            for (size_t i = 0; i < sent[m].size(); ++i)
            {
                // Everything else must pass through unchanged, including the block number in byte
                // 15.
                const auto expected = i < 8 ? own_header[i] : i == 14 ? juce::uint8(6) : file[at + i];
                ASSERT_EQ(sent[m][i], expected) << "message " << m << " byte " << i;
            }
            at += sent[m].size();
        }
        EXPECT_EQ(at, file.size());
        // The instrument stored it in slot 6.
        EXPECT_EQ(s.sim->wavetable(6).data, s.sim->wavetable(4).data);
        const auto texts = s.monitor_texts();
        EXPECT_TRUE(texts.contains("Send wave: 6: name: Wave 4 "));
        for (int k = 1; k <= 5; ++k)
            EXPECT_TRUE(texts.contains("Send wave: 6: part " + juce::String(k)));

        // Slots outside 0-9 and malformed files are refused without sending anything.
        s.sim->clear_received();
        // Two slots just outside the range, then a file one byte short and an empty one. The false
        // result is not enough: the messages are delivered afterwards to show that nothing had
        // been queued.
        EXPECT_FALSE(s.sysex().send_wave(10, juce::MemoryBlock(file.data(), file.size())));
        EXPECT_FALSE(s.sysex().send_wave(-1, juce::MemoryBlock(file.data(), file.size())));
        EXPECT_FALSE(s.sysex().send_wave(3, juce::MemoryBlock(file.data(), file.size() - 1)));
        EXPECT_FALSE(s.sysex().send_wave(3, juce::MemoryBlock()));
        s.deliver();
        EXPECT_TRUE(s.sim->received_sysex().empty());
    }
}

// Follows a wavetable image from a file into the store, out to XML and back into another entry.
// The has_data flag decides whether a "Wave" child is written, so loading has to restore or clear
// it together with the image.
TEST(WaveFiles, OnlyWavetablesWithDataAreWrittenIntoTheStateAndTheyComeBackWhole)
{
    Sim_Instance s(Mode::vire);
    auto& store = tq_test::wave_store(s);
    ASSERT_EQ(store.size(), 10);
    EXPECT_EQ(store.get_wavetable(0)->get_name(), "User 1");
    EXPECT_EQ(store.get_work_preset(0)->get_name(), "Temp Wavetable");
    EXPECT_EQ(store.get_category_path(), "");

    const auto file = tq_test::wave_file_of(*s.sim, 5);
    auto* with = store.get_wavetable(1);
    // The image is the file without its first 8 bytes and the closing F7: 2678 - 8 - 1 = 2669, the
    // length that also begins the stored text below.
    ASSERT_TRUE(with->set_image(file.data() + 8, Wavetable::image_length));
    EXPECT_FALSE(with->set_image(file.data() + 8, Wavetable::image_length - 1));
    // Also shows that the refused call before it left the image alone. get_file() puts the given
    // header and the F7 back around the image, which must yield the original file.
    EXPECT_EQ(with->get_file(tq_sim::Synth_Simulator::header_of(tq_sim::Mode::vire)), file);

    juce::XmlElement with_element("Wavetable"), without_element("Wavetable");
    with->save_xml(with_element);
    // Wavetable 2 was never given an image, so it serves as the example of an entry without data.
    store.get_wavetable(2)->save_xml(without_element);
    ASSERT_NE(with_element.getChildByName("Wave"), nullptr);
    EXPECT_TRUE(with_element.getChildByName("Wave")->getStringAttribute("data").startsWith("2669."));
    EXPECT_EQ(without_element.getChildByName("Wave"), nullptr);

    // Loaded into another wavetable: the image and the data flag come back; a state without a
    // "Wave" child clears the flag, so the wavetable is not written back.
    auto* other = store.get_wavetable(3);
    other->load_xml(with_element);
    EXPECT_TRUE(other->has_data.load());
    EXPECT_EQ(other->get_image(), std::vector<juce::uint8>(file.begin() + 8, file.end() - 1));
    other->load_xml(without_element);
    EXPECT_FALSE(other->has_data.load());
    juce::XmlElement again("Wavetable");
    other->save_xml(again);
    EXPECT_EQ(again.getChildByName("Wave"), nullptr);

    // Text that does not decode leaves the image as it was.
    juce::XmlElement broken("Wavetable");
    // Stored data begins with its length and a dot; this text has neither.
    broken.createNewChildElement("Wave")->setAttribute("data", "not base64");
    // Taken from the entry that holds a real image, so clearing or partly overwriting it during
    // the failed load would show.
    const auto before = with->get_image();
    with->load_xml(broken);
    EXPECT_EQ(with->get_image(), before);
}

} // namespace
