// The Vire / Zurezu dialect: headers, requests, dumps, formats, init patches, decoders, identity.
#include "SysexTestSupport.h"

using namespace qvr_midi;
using Vire = qvr_tq::Vire::Sysex_Processor;
using tq_test::hex;
using tq_test::to_hex;

TEST(VireDialect, HeadersOfTheTwoModes)
{
    tq_test::Vire_Fixture vire;
    tq_test::Vire_Fixture zurezu(true);
    // The argument decides whether the leading F0 is included. The modes share the first bytes and
    // differ in the last three, 10 00 7E against 11 01 33.
    EXPECT_EQ(to_hex(vire.processor.make_header(true)), "F0 00 20 29 01 10 00 7E");
    EXPECT_EQ(to_hex(vire.processor.make_header(false)), "00 20 29 01 10 00 7E");
    EXPECT_EQ(to_hex(zurezu.processor.make_header(true)), "F0 00 20 29 01 11 01 33");
    EXPECT_EQ(to_hex(zurezu.processor.make_header(false)), "00 20 29 01 11 01 33");
}

TEST(VireDialect, EveryRequestByteForByte)
{
    // One fetch call and the exact message and log label it must give. An index of -1 goes with
    // the edit buffer.
    struct Case
    {
        bool zurezu;
        int kind, value;
        bool from_memory;
        int index;
        const char* bytes;
        const char* label;
    };
    // A memory index is split into a bank counted from one and a slot of seven bits. 300 is 2 *
    // 128 + 44, sent as 03 2C; 511 is 3 * 128 + 127, sent as 04 7F. The edit buffer sends 00 00,
    // which no memory place can produce, since its bank byte starts at 01.
    const Case cases[] = {
        {false, 1, 0, false, -1, "F0 00 20 29 01 10 00 7E 40 00 00 00 00 00 F7", "Fetch current patch"},
        {false, 1, 0, true, 130, "F0 00 20 29 01 10 00 7E 41 00 00 00 02 02 F7", "Fetch patch 130"},
        {false, 1, 0, true, 0, "F0 00 20 29 01 10 00 7E 41 00 00 00 01 00 F7", "Fetch patch 0"},
        {false, 1, 0, true, 511, "F0 00 20 29 01 10 00 7E 41 00 00 00 04 7F F7", "Fetch patch 511"},
        {true, 2, 0, false, -1, "F0 00 20 29 01 11 01 33 42 00 00 00 00 00 F7", "Fetch current multi patch"},
        {true, 2, 0, true, 300, "F0 00 20 29 01 11 01 33 43 00 00 00 03 2C F7", "Fetch multi patch 300"},
        {true, 1, 0, false, -1, "F0 00 20 29 01 11 01 33 40 00 00 00 00 00 F7", "Fetch current patch"},
        {false, 4, 0, false, 4, "F0 00 20 29 01 10 00 7E 47 00 00 44 00 00 F7", "Fetch wavetable 4"},
    };
    for (const auto& c : cases)
    {
        // A new fixture for each case, so the sent list and the pending count start from zero.
        tq_test::Vire_Fixture f(c.zurezu);
        ASSERT_TRUE(f.processor.fetch(c.kind, c.value, c.from_memory, c.index)) << c.label;
        ASSERT_EQ(f.link.sent.size(), 1u);
        EXPECT_EQ(to_hex(f.link.sent[0]), c.bytes) << c.label;
        EXPECT_EQ(f.link.ports[0], 0);
        ASSERT_EQ(f.link.out_labels.size(), 1);
        EXPECT_EQ(f.link.out_labels[0], c.label);
        EXPECT_EQ(f.processor.pending_requests.load(), c.kind == 4 ? 0 : 1)
            << "wavetable requests do not count";
    }

    // The block request follows once a header has arrived.
    tq_test::Vire_Fixture f;
    // This flag decides which request a wavetable fetch sends. While it is false the call gives
    // the header request 47, with wavetable 4 written as 44. Once it is true the call gives the
    // block request 46, with the wavetable plain as 09 and the block number 03 after it.
    f.processor.wave_header_received = true;
    ASSERT_TRUE(f.processor.fetch(4, 3, false, 9));
    EXPECT_EQ(to_hex(f.link.sent[0]), "F0 00 20 29 01 10 00 7E 46 00 00 09 03 00 F7");
    // Blocks run from 0 to 4 and wavetables from 0 to 9, so 5 and 10 are the first values refused.
    EXPECT_FALSE(f.processor.fetch(4, 5, false, 9)) << "five blocks";
    EXPECT_FALSE(f.processor.fetch(4, 0, false, 10)) << "ten wavetables";
}

TEST(VireDialect, DumpsForTheEditBufferAndForMemory)
{
    tq_test::Vire_Fixture f(true);
    auto& p = f.processor;

    std::vector<juce::uint8> multi(1022);
    // Each value stays below 80, as sysex data must, and changes with its position, so an image
    // copied from the wrong offset would not compare equal.
    for (size_t i = 0; i < multi.size(); ++i)
        multi[i] = static_cast<juce::uint8>(i % 128);
    ASSERT_TRUE(p.upload(2, 0, multi.data(), 511));
    const auto& upload = f.link.sent.back();
    // 16 bytes ahead of the image, 1022 of image and the closing F7.
    ASSERT_EQ(upload.size(), 1039u);
    // The ninth byte names the kind of dump: 03 is a multi for memory, and below 01 is a patch for
    // memory and 00 a patch for the edit buffer. Each is 40 less than the matching request. Bank
    // and slot follow at bytes 12 and 13.
    EXPECT_EQ(to_hex({upload.begin(), upload.begin() + 16}),
              "F0 00 20 29 01 11 01 33 03 00 00 00 04 7F 00 00");
    EXPECT_TRUE(std::equal(multi.begin(), multi.end(), upload.begin() + 16));
    EXPECT_EQ(upload.back(), 0xF7);
    EXPECT_EQ(f.link.out_labels.strings.getLast(), "Upload multi patch: 511");

    // The call takes no length. The kind alone decides that 510 bytes are read, so a caller must
    // pass at least that many.
    ASSERT_TRUE(p.send_current(1, 0, multi.data()));
    EXPECT_EQ(f.link.sent.back().size(), 527u);
    EXPECT_EQ(to_hex({f.link.sent.back().begin(), f.link.sent.back().begin() + 16}),
              "F0 00 20 29 01 11 01 33 00 00 00 00 00 00 00 00");
    EXPECT_EQ(f.link.out_labels.strings.getLast(), "Send current patch");

    // build_dump: memory index 0 is bank 01 slot 00; -1 the edit buffer; a multi image gives a
    // patch dump of its first 510 bytes.
    auto dump0 = p.build_dump(multi.data(), 0);
    EXPECT_EQ(dump0.status, 0);
    ASSERT_EQ(dump0.bytes.size(), 527u);
    EXPECT_EQ(dump0.bytes[8], 0x01);
    EXPECT_EQ(dump0.bytes[12], 0x01);
    EXPECT_EQ(dump0.bytes[13], 0x00);
    EXPECT_TRUE(std::equal(multi.begin(), multi.begin() + 510, dump0.bytes.begin() + 16));
    auto current = p.build_dump(multi.data(), -1);
    EXPECT_EQ(current.bytes[8], 0x00);
    EXPECT_EQ(current.bytes[12], 0x00);
    // The last argument is the kind. Left out, the same image gives a patch dump.
    EXPECT_EQ(p.build_dump(multi.data(), 3, 2).bytes.size(), 1039u) << "a multi store's dump";
}

TEST(VireDialect, ImagesThatAreNotSysexDataAreNeverSent)
{
    tq_test::Vire_Fixture f;
    std::vector<juce::uint8> image(510, 0x10);
    // A single byte with the top bit set is enough to refuse the image, since F7 in the middle
    // would end the message early.
    image[200] = 0xF7;
    EXPECT_FALSE(f.processor.send_current(1, 0, image.data()));
    EXPECT_FALSE(f.processor.upload(1, 0, image.data(), 4));
    // Index 127 * 128 is bank 127, which counted from one becomes 128, or 80 in hex, and no longer
    // fits a data byte.
    EXPECT_FALSE(f.processor.upload(1, 0, nullptr, 127 * 128)) << "bank byte would leave 7 bits";
    EXPECT_EQ(f.processor.build_dump(image.data(), 1).status, -1);
    EXPECT_TRUE(f.link.sent.empty());
    // Three notes for four refused calls; build_dump tells its caller through the status of -1.
    EXPECT_EQ(f.link.texts_containing("not sent"), 3);
}

TEST(VireDialect, UploadSignalsItsEventOnlyAfterASend)
{
    tq_test::Vire_Fixture f;
    auto done = std::make_shared<juce::WaitableEvent>();
    // The link now refuses what it is given, as a closed port would. The event must stay unset, or
    // a waiter would take the upload as done.
    f.link.accept = false;
    EXPECT_FALSE(f.processor.upload(1, 0, nullptr, 5, done));
    EXPECT_FALSE(done->wait(0));
    f.link.accept = true;
    EXPECT_TRUE(f.processor.upload(1, 0, nullptr, 5, done));
    EXPECT_TRUE(done->wait(0));
    EXPECT_EQ(f.link.out_labels.strings.getLast(), "Upload patch: 5");
}

TEST(VireDialect, FormatsOfEachModeAndRegistrar)
{
    using R = Vire::Registrar;
    struct Case
    {
        bool zurezu;
        R who;
        bool has_multi;
        const char* match;
        int wave_name_length;
    };
    const Case cases[] = {
        {false, R::midi_processor, false, "F0 00 20 29 01 10 FF FF FF", 8},
        {true, R::midi_processor, true, "F0 00 20 29 01 11 FF FF FF", 8},
        {false, R::application, false, "F0 00 20 29 01 FF FF FF FF", 7},
        {true, R::application, true, "F0 00 20 29 01 FF FF FF FF", 7},
    };
    for (const auto& c : cases)
    {
        SysexFormats formats;
        Vire::register_formats(formats, c.zurezu, c.who);
        const auto* patch = formats.get_sysex_format(1, 0);
        ASSERT_NE(patch, nullptr);
        EXPECT_EQ(patch->name, "Patch");
        EXPECT_EQ(patch->message_length(), 527);
        EXPECT_EQ(patch->name_offset, 0);
        EXPECT_EQ(patch->name_length, 16);
        EXPECT_EQ(patch->default_name, "No Name");
        EXPECT_EQ(to_hex(patch->match_header), c.match);
        EXPECT_EQ(patch->init_data, Vire::init_patch(c.zurezu));
        const auto* multi = formats.get_sysex_format(2, 0);
        // The multi is registered in the Zurezu mode only, so code that asks for kind 2 must be
        // ready for a null pointer.
        ASSERT_EQ(multi != nullptr, c.has_multi);
        if (multi != nullptr)
        {
            EXPECT_EQ(multi->message_length(), 1039);
            EXPECT_EQ(multi->name_offset, 395);
            // A whole multi: both parts and the multi's own records (not the 510-byte patch).
            EXPECT_EQ(multi->init_data.size(), 1022u);
            EXPECT_EQ(multi->init_data, Vire::init_multi());
        }
        const auto* wave = formats.get_sysex_format(4, 0);
        ASSERT_NE(wave, nullptr);
        EXPECT_EQ(wave->header_length, 8);
        EXPECT_EQ(wave->length, 2669);
        EXPECT_EQ(wave->name_offset, 6);
        EXPECT_EQ(wave->name_length, c.wave_name_length);
        EXPECT_EQ(wave->default_name, "");
    }
}

TEST(VireDialect, InitPatchesOfTheTwoModes)
{
    const auto vire = Vire::init_patch(false);
    const auto zurezu = Vire::init_patch(true);
    ASSERT_EQ(vire.size(), 510u);
    SysexFormats formats;
    Vire::register_formats(formats, false, Vire::Registrar::midi_processor);
    // The name field is 16 bytes long and the text has 10 characters, so get_name has to drop the
    // padding.
    EXPECT_EQ(formats.get_sysex_format(1, 0)->get_name(vire.data()), "Init Patch");
    EXPECT_EQ(to_hex({vire.begin() + 32, vire.begin() + 48}),
              "03 00 19 00 40 3C 40 00 00 00 00 7F 00 00 40 40");
    EXPECT_EQ(to_hex({vire.begin() + 208, vire.begin() + 224}),
              "40 55 00 20 00 00 00 00 01 5A 32 01 40 40 04 4A");
    EXPECT_EQ(vire[348], 0x00);
    EXPECT_EQ(vire[332], 0x00);
    EXPECT_EQ(zurezu[348], 0x10);
    EXPECT_EQ(zurezu[332], 0x40);
    EXPECT_TRUE(std::equal(vire.begin(), vire.begin() + 320, zurezu.begin()))
        << "the modes differ from 320 on";
    EXPECT_TRUE(std::all_of(vire.begin() + 368, vire.end(), [](juce::uint8 b) { return b == 0; }));
    // An init patch can be sent like any other image, so each byte has to fit in seven bits.
    EXPECT_TRUE(std::all_of(zurezu.begin(), zurezu.end(), [](juce::uint8 b) { return b < 0x80; }));
}

TEST(VireDialect, DecodersReadBankSlotAndImage)
{
    tq_test::Vire_Fixture f;
    auto image = Vire::init_patch(false);
    // Index 273 is bank 2, slot 17. The message carries the bank as 03, and the decoder takes the
    // one off again, so callers get bank 2.
    auto message = f.processor.make_dump(1, 2 * 128 + 17, image.data());
    ASSERT_EQ(message[12], 0x03);
    ASSERT_EQ(message[13], 0x11);
    auto decoder = Vire::make_decoder(1);
    // Values no dump can give, so the checks below fail if the decoder leaves them unwritten.
    int bank = -9, slot = -9, extra = 0;
    bool stop = false;
    juce::String name;
    // The true argument asks for the image alone; with false the same call returns the message
    // with its framing.
    EXPECT_EQ(decoder(message.data(), static_cast<int>(message.size()), true, bank, slot, extra, stop, name),
              image);
    EXPECT_EQ(bank, 2);
    EXPECT_EQ(slot, 17);
    EXPECT_EQ(name, "Init Patch");
    EXPECT_EQ(decoder(message.data(), 527, false, bank, slot, extra, stop, name), message)
        << "the whole message";

    // Shorter than a whole dump, or not framed: nothing.
    EXPECT_TRUE(decoder(message.data(), 526, true, bank, slot, extra, stop, name).empty());
    EXPECT_TRUE(decoder(nullptr, 0, true, bank, slot, extra, stop, name).empty());
    // Overwrites the closing F7 while the length stays right, so the framing alone is the cause of
    // the refusal. The earlier checks had to come first, because the message is spoilt from here
    // on.
    message[526] = 0x00;
    EXPECT_TRUE(decoder(message.data(), 527, true, bank, slot, extra, stop, name).empty());

    auto multi_decoder = Vire::make_decoder(2);
    // 20 is the code of a space, so the name field reads as blank and the decoder falls back to
    // the default name.
    std::vector<juce::uint8> multi_message(1039, 0x20);
    multi_message[0] = 0xF0;
    multi_message[1038] = 0xF7;
    EXPECT_EQ(multi_decoder(multi_message.data(), 1039, true, bank, slot, extra, stop, name).size(), 1022u);
    EXPECT_EQ(name, "No Name") << "a name of spaces";
}

TEST(VireDialect, IdentityOfTheModesInstrumentOnly)
{
    tq_test::Vire_Fixture vire;
    tq_test::Vire_Fixture zurezu(true);
    // An identity reply without its F0 and F7. The modes are told apart by the two bytes after 00
    // 20 29, 7E 00 against 33 01, and the length must match exactly, so one added byte is enough
    // for a refusal.
    const auto vire_reply = hex("7E 10 06 02 00 20 29 7E 00 00 00 01 02 03 04");
    const auto zurezu_reply = hex("7E 10 06 02 00 20 29 33 01 00 00 01 02 03 04");
    auto longer = vire_reply;
    longer.push_back(0x05);
    EXPECT_TRUE(vire.processor.identity_accepted(vire_reply));
    EXPECT_FALSE(vire.processor.identity_accepted(zurezu_reply));
    EXPECT_FALSE(vire.processor.identity_accepted(longer));
    EXPECT_TRUE(zurezu.processor.identity_accepted(zurezu_reply));
    EXPECT_FALSE(zurezu.processor.identity_accepted(vire_reply));
}

TEST(VireDialect, OscillatorWavesMergeAndSplit)
{
    // A wave takes two bytes. Low waves such as 2 sit in the first byte, and a first byte of 4
    // says that the number is in the second. The second byte is ignored otherwise, so 3 with 99
    // reads as 3.
    EXPECT_EQ(Vire::split_osc_wave(2), std::make_pair(2, 4));
    EXPECT_EQ(Vire::split_osc_wave(37), std::make_pair(4, 37));
    EXPECT_EQ(Vire::merge_osc_wave(4, 37), 37);
    EXPECT_EQ(Vire::merge_osc_wave(3, 99), 3);

    std::vector<juce::uint8> multi(1022, 0);
    // Six oscillators, three in each half of the multi. Their byte pairs start at 54, 75 and 96,
    // and the second half repeats this 512 bytes further on. The result counts the waves written,
    // here 5 of 6.
    EXPECT_EQ(Vire::write_osc_waves(2, multi.data(), {0, 5, 73, 2, 64, 200}), 5);
    EXPECT_EQ(multi[54], 0);
    EXPECT_EQ(multi[55], 4);
    EXPECT_EQ(multi[75], 4);
    EXPECT_EQ(multi[76], 5);
    EXPECT_EQ(multi[512 + 54], 2);
    EXPECT_EQ(multi[512 + 76], 64);
    EXPECT_EQ(multi[512 + 96], 0) << "200 is not a wave";
    // The refused 200 left its bytes as they were, zero in this image, so it reads back as wave 0.
    EXPECT_EQ(Vire::read_osc_waves(2, multi.data()), (std::vector<int>{0, 5, 73, 2, 64, 0}));
}

TEST(VireDialect, ZurezuPatchImagesCarryTheirFixedBytes)
{
    tq_test::Vire_Fixture vire;
    vire.processor.format_setup_hook();
    EXPECT_TRUE(vire.processor.get_formats().get_sysex_format(1, 0)->raw_ranges.empty());

    tq_test::Vire_Fixture z(true);
    z.processor.format_setup_hook();
    z.processor.format_setup_hook(); // once is enough
    const auto* patch = z.processor.get_formats().get_sysex_format(1, 0);
    // Two ranges after two calls: the second call must not add them again.
    ASSERT_EQ(patch->raw_ranges.size(), 2u);
    // Starting from zeros shows which bytes are written: 412 and 414 get their values and 413
    // between them is left alone.
    std::vector<juce::uint8> image(510, 0);
    z.processor.apply_raw_ranges(image.data(), *patch, nullptr);
    EXPECT_EQ(image[412], 0x7F);
    EXPECT_EQ(image[414], 0x3C);
    EXPECT_EQ(image[413], 0x00);
}

TEST(VireDialect, CheckFormatMapsTheCoverageOfEachMode)
{
    tq_test::Vire_Fixture z(true);
    // A reserved range of two bytes, at 500 and 501. It counts as covered in the patch although
    // the list below does not name it.
    z.processor.raw_ranges.push_back({RawRange::fixed, 500, 2, {1, 2}});
    // Each entry is a kind, an offset and a length, so the first covers patch bytes 0 to 15. The
    // result is written into the formats' own data, with 1 for a covered byte, which replaces
    // whatever image was held there.
    z.processor.check_format({{1, 0, 16}, {2, 600, 1}});
    const auto& patch = *z.processor.get_formats().get_sysex_format(1, 0);
    const auto& multi = *z.processor.get_formats().get_sysex_format(2, 0);
    EXPECT_EQ(patch.data[15], 1);
    EXPECT_EQ(patch.data[500], 1);
    EXPECT_EQ(patch.data[501], 1);
    EXPECT_EQ(multi.data[600], 1);
    EXPECT_EQ(multi.data[500], 0) << "no reserved bytes in the multi";
}
