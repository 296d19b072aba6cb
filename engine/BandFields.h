#pragma once

#include "engine/BandSettings.h"

#include <array>
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

namespace dorven
{
// How a band field is shown as a parameter and stored in a preset.
enum class BandFieldKind
{
    flag,        // switch: on at 0.5 and above; preset "1" or "0"
    shape,       // choice of bandTypeNames(); preset: the shape's id (bandTypeIds())
    slope,       // choice of slopeNames() by slope-table index; preset: dB/oct
    placement,   // choice of placementNames(); preset: the name
    frequency,   // Hz, logarithmic
    decibels,    // dB, linear
    q,           // logarithmic
    milliseconds // ms, logarithmic
};

// What a field belongs to: the band's switches, its filter or its dynamics. Parameter writes
// take the switches last, and a preset band lists its filter, then "enabled", then its dynamics.
enum class BandFieldGroup
{
    switches,
    filter,
    dynamics
};

// One band parameter: the record member it holds, its id suffix, its name, its preset attribute,
// its kind and its plain range (for choices the first and last index). Its default is the
// record's (defaultOf).
template <typename T>
struct BandField
{
    T BandSettings::*member;
    const char* suffix;  // the parameter id is "b" + two-digit band number + "_" + suffix
    const char* name;    // the parameter name after "Band n "
    const char* xmlName; // the preset attribute; null when presets do not store the field
    BandFieldKind kind;
    BandFieldGroup group;
    float minimum;
    float maximum;
};

namespace bandField
{
using K = BandFieldKind;
using G = BandFieldGroup;
using S = BandSettings;
// clang-format off
inline constexpr BandField<bool>  used        { &S::used,        "used",  "Used",               nullptr,       K::flag,         G::switches, 0.0f,   1.0f };
inline constexpr BandField<bool>  enabled     { &S::enabled,     "on",    "Enabled",            "enabled",     K::flag,         G::switches, 0.0f,   1.0f };
inline constexpr BandField<int>   type        { &S::type,        "type",  "Type",               "type",        K::shape,        G::filter,   0.0f,   9.0f };
inline constexpr BandField<float> freq        { &S::freq,        "freq",  "Frequency",          "freq",        K::frequency,    G::filter,   10.0f,  40000.0f };
inline constexpr BandField<float> gain        { &S::gain,        "gain",  "Gain",               "gain",        K::decibels,     G::filter,   -30.0f, 30.0f };
inline constexpr BandField<float> q           { &S::q,           "q",     "Q",                  "q",           K::q,            G::filter,   0.025f, 40.0f };
inline constexpr BandField<int>   slope       { &S::slope,       "slope", "Slope",              "slope",       K::slope,        G::filter,   0.0f,   12.0f };
inline constexpr BandField<int>   placement   { &S::placement,   "place", "Placement",          "placement",   K::placement,    G::filter,   0.0f,   4.0f };
inline constexpr BandField<bool>  dynamic     { &S::dynamic,     "dyn",   "Dynamic",            "dynamic",     K::flag,         G::dynamics, 0.0f,   1.0f };
inline constexpr BandField<float> threshold   { &S::threshold,   "thr",   "Threshold",          "threshold",   K::decibels,     G::dynamics, -80.0f, 0.0f };
inline constexpr BandField<float> range       { &S::range,       "range", "Range",              "range",       K::decibels,     G::dynamics, -30.0f, 30.0f };
inline constexpr BandField<float> attack      { &S::attack,      "att",   "Attack",             "attack",      K::milliseconds, G::dynamics, 0.1f,   500.0f };
inline constexpr BandField<float> release     { &S::release,     "rel",   "Release",            "release",     K::milliseconds, G::dynamics, 5.0f,   5000.0f };
inline constexpr BandField<bool>  sidechain   { &S::sidechain,   "sc",    "External Sidechain", "sidechain",   K::flag,         G::dynamics, 0.0f,   1.0f };
inline constexpr BandField<bool>  autoTiming  { &S::autoTiming,  "auto",  "Auto Timing",        "autoTiming",  K::flag,         G::dynamics, 0.0f,   1.0f };
inline constexpr BandField<bool>  freeTrigger { &S::freeTrigger, "tfree", "Free Trigger",       "freeTrigger", K::flag,         G::dynamics, 0.0f,   1.0f };
inline constexpr BandField<float> triggerLow  { &S::triggerLow,  "tlo",   "Trigger Low",        "triggerLow",  K::frequency,    G::dynamics, 20.0f,  20000.0f };
inline constexpr BandField<float> triggerHigh { &S::triggerHigh, "thi",   "Trigger High",       "triggerHigh", K::frequency,    G::dynamics, 20.0f,  20000.0f };
inline constexpr BandField<bool>  spectral    { &S::spectral,    "spec",  "Spectral",           "spectral",    K::flag,         G::dynamics, 0.0f,   1.0f };
// clang-format on
} // namespace bandField

// The band parameters in layout order (the order of each band's group and of the raw values).
inline constexpr std::tuple bandFields {
    bandField::used,        bandField::enabled,    bandField::type,        bandField::freq,      bandField::gain,
    bandField::q,           bandField::slope,      bandField::placement,   bandField::dynamic,   bandField::threshold,
    bandField::range,       bandField::attack,     bandField::release,     bandField::sidechain, bandField::autoTiming,
    bandField::freeTrigger, bandField::triggerLow, bandField::triggerHigh, bandField::spectral
};

inline constexpr int numBandParameters = (int) std::tuple_size_v<decltype(bandFields)>;

// Calls f(field, index) for every band field in layout order; each call is resolved at compile
// time, so a loop over the fields costs what the nineteen lines written out would.
template <typename F>
constexpr void forEachBandField(F&& f)
{
    [&]<std::size_t... i>(std::index_sequence<i...>) { (f(std::get<i>(bandFields), i), ...); }(
        std::make_index_sequence<(std::size_t) numBandParameters>());
}

// The field's default: the value of its member in a default record.
template <typename T>
constexpr T defaultOf(const BandField<T>& field)
{
    return BandSettings {}.*field.member;
}

// The band parameter suffixes in layout order.
inline constexpr std::array<const char*, numBandParameters> bandParameterSuffixes = [] {
    std::array<const char*, numBandParameters> suffixes {};
    forEachBandField([&](const auto& field, std::size_t i) { suffixes[i] = field.suffix; });
    return suffixes;
}();
} // namespace dorven
