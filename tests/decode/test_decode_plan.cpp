// Decoding a dump into the parameter table: the planned reads give what the general reading of
// a field and midi_to_val give, for every record and every number its bytes can carry, in both
// modes; and storing decoded values tells listeners only of values that changed.
#include "device/VireParameters.h"
#include "device/VireSysexProcessor.h"
#include "params/Parameter.h"
#include "params/ParameterEngine.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace
{
using Vire = qvr_tq::Vire::Sysex_Processor;
using Coded = qvr_midi::Sysex_Processor::Coded_Parameter;
using qvr_midi::unset_value;

/** The Vire parameter table of one mode with a SysEx processor holding its formats. */
struct Table_Rig
{
    explicit Table_Rig(qvr_tq::Vire::Mode mode) : processor(nullptr)
    {
        table.set_engine(&engine);
        table.set_mode(mode, true);
        Vire::register_formats(table.get_sysex_formats(), mode == qvr_tq::Vire::Mode::zurezu,
                               Vire::Registrar::application);
        table.rebuild_table(true);
        processor.set_formats(table.get_sysex_formats(), table.get_params_by_index());
    }

    qvr_midi::ParameterEngine engine;
    qvr_tq::Vire::Parameters table;
    Vire processor;
};

/** Keeps what a decoding pass stores. */
struct Captured : qvr_midi::Sysex_Value_Store
{
    int get_value(const qvr_midi::Parameter&) const override { return unset_value; }
    bool set_value(const qvr_midi::Parameter& p, int value) override
    {
        values[&p] = value;
        return true;
    }
    juce::String get_text(const qvr_midi::Parameter&) const override { return {}; }
    bool set_text(const qvr_midi::Parameter&, const juce::String&) override { return false; }
    juce::String get_name(const qvr_midi::Parameter&) const override { return {}; }
    void set_name(const qvr_midi::Parameter&, const juce::String&) override {}

    std::map<const qvr_midi::Parameter*, int> values;
};

/** Writes `number` into the bytes of a planned record, as its form carries it. */
void put_number(const Coded& c, int number, std::vector<juce::uint8>& image)
{
    auto* at = image.data() + c.field.sysex_offset;
    if (c.read == Coded::Read::pair)
    {
        at[0] = (juce::uint8)(number >> 1);
        at[1] = (juce::uint8)((number & 1) << 6);
    }
    else
        at[0] = (juce::uint8)((at[0] & ~c.mask) | ((number << c.shift) & c.mask));
}

/** The value the general way reads: the field's number, then midi_to_val. */
int general_value(Vire& processor, const qvr_midi::Parameter& p, const std::vector<juce::uint8>& image)
{
    const int number = processor.read_param_value(p, image.data());
    return number == unset_value ? unset_value : p.midi_to_val(number, true);
}

int image_length(int kind)
{
    return kind == 2 ? Vire::multi_length : Vire::patch_length;
}
} // namespace

TEST(DecodePlan, PlannedReadsGiveTheGeneralValueForEveryNumberInBothModes)
{
    juce::ScopedJuceInitialiser_GUI gui;
    for (const auto mode : {qvr_tq::Vire::Mode::vire, qvr_tq::Vire::Mode::zurezu})
    {
        Table_Rig rig(mode);
        int planned = 0, linear = 0;
        for (const int kind : {1, 2})
        {
            const int key = qvr_midi::SysexFormats::key_of(kind, 0);
            for (const auto& c : rig.processor.coded_parameters(key))
            {
                if (c.read == Coded::Read::general)
                    continue;
                ++planned;
                linear += c.linear ? 1 : 0;
                const auto& p = *c.parameter;
                const int largest = c.read == Coded::Read::pair ? 255 : (c.mask >> c.shift);
                for (int number = 0; number <= largest; ++number)
                {
                    // Neighbouring bytes hold something else than zero, as in a real dump.
                    std::vector<juce::uint8> image((size_t)image_length(kind), 0x55);
                    put_number(c, number, image);
                    Captured sink;
                    rig.processor.load_param_from_sysex(p, sink, image.data());
                    const int expected = general_value(rig.processor, p, image);
                    const auto got = sink.values.find(&p);
                    if (expected == unset_value)
                        EXPECT_EQ(got, sink.values.end()) << p.path << " number " << number;
                    else
                    {
                        ASSERT_NE(got, sink.values.end()) << p.path << " number " << number;
                        EXPECT_EQ(got->second, expected) << p.path << " number " << number;
                    }
                }
            }
        }
        // Most records of both images are planned, lists and transmitted ranges among them.
        EXPECT_GT(planned, 250);
        EXPECT_GT(linear, 100);
        EXPECT_GT(planned - linear, 20);
    }
}

TEST(DecodePlan, WholeDumpsDecodeIntoTheTableAsTheGeneralWayReadsThem)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Table_Rig rig(qvr_tq::Vire::Mode::vire);
    const int key = qvr_midi::SysexFormats::key_of(1, 0);
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round)
    {
        std::vector<juce::uint8> image((size_t)Vire::patch_length);
        for (auto& b : image)
            b = (juce::uint8)(random() % 128);
        std::map<const qvr_midi::Parameter*, int> before;
        for (const auto& c : rig.processor.coded_parameters(key))
            before[c.parameter] = c.parameter->get_value();
        rig.processor.load_params_of(1, 0, image.data(), false, false, false);
        for (const auto& c : rig.processor.coded_parameters(key))
        {
            const auto& p = *c.parameter;
            if (c.role != 0 || p.type == 6 || p.type == 8 || p.type == 9 || p.type == 19)
                continue;
            const int expected = general_value(rig.processor, p, image);
            // An unreadable number or a value outside the range leaves the value as it was.
            const bool stored = expected != unset_value && expected >= p.min && expected <= p.max;
            EXPECT_EQ(p.get_value(), stored ? expected : before[&p]) << p.path << " round " << round;
        }
    }
}

TEST(DecodePlan, OnlyChangedValuesReachTheirListenersUnlessEveryValueIsForced)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Table_Rig rig(qvr_tq::Vire::Mode::vire);
    const int key = qvr_midi::SysexFormats::key_of(1, 0);
    std::map<juce::String, std::vector<int>> heard;
    int listened = 0;
    for (const auto& c : rig.processor.coded_parameters(key))
        if (c.role == 0 && c.read != Coded::Read::general)
        {
            auto* p = c.parameter;
            p->add_value_listener([&heard, p](int v) { heard[p->path].push_back(v); return true; });
            ++listened;
        }
    ASSERT_GT(listened, 0);

    std::mt19937 random(11);
    std::vector<juce::uint8> image((size_t)Vire::patch_length);
    for (auto& b : image)
        b = (juce::uint8)(random() % 128);
    const int first = rig.processor.load_params_of(1, 0, image.data(), false, false, false);
    EXPECT_GT(first, 0);
    for (const auto& [path, values] : heard)
        EXPECT_EQ(values.size(), 1u) << path;

    // The same dump again changes nothing and tells nobody.
    heard.clear();
    EXPECT_EQ(rig.processor.load_params_of(1, 0, image.data(), false, false, false), 0);
    EXPECT_TRUE(heard.empty());

    // One changed number: its record alone hears of it, with its new value.
    const Coded* one = nullptr;
    for (const auto& c : rig.processor.coded_parameters(key))
        if (c.role == 0 && c.linear && c.read == Coded::Read::byte && c.mask == 0xFF &&
            c.parameter->max - c.parameter->min >= 2)
        {
            one = &c;
            break;
        }
    ASSERT_NE(one, nullptr);
    auto& p = *one->parameter;
    const int next = p.get_value() == p.min ? p.min + 1 : p.min;
    const int number = next - one->value_add;
    ASSERT_TRUE(number >= 0 && number < 128) << p.path;
    image[(size_t)one->field.sysex_offset] = (juce::uint8)number;
    EXPECT_EQ(rig.processor.load_params_of(1, 0, image.data(), false, false, false), 1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[p.path], std::vector<int>{next});
    EXPECT_EQ(p.get_value(), next);

    // Forced, every readable value is told again, changed or not.
    heard.clear();
    rig.processor.load_params_of(1, 0, image.data(), false, false, true);
    int readable = 0;
    for (const auto& c : rig.processor.coded_parameters(key))
        if (c.role == 0 && c.read != Coded::Read::general && general_value(rig.processor, *c.parameter, image) != unset_value)
        {
            ++readable;
            EXPECT_EQ(heard[c.parameter->path], std::vector<int>{c.parameter->get_value()}) << c.parameter->path;
        }
    EXPECT_GT(readable, 100);
}
