#pragma once

namespace dorven
{
// The global parameters as the engine takes them, filled before every block.
struct GlobalSettings
{
    float inputGainDb = 0.0f;
    float outputGainDb = 0.0f;
    bool bypass = false;
    bool autoGain = false;
    bool invert = false;
    bool levelMatch = false;
    int mode = 0;       // 0 Zero Latency, 1 Natural Phase, 2 Linear Phase
    int lpResolution = 1; // 0 Low, 1 Medium, 2 High
    int character = 0;  // 0 Clean, 1 Subtle, 2 Warm
};
} // namespace dorven
