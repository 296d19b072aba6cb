/*
 * Evaluates biquad cascades at preset frequencies from stored powers of z^-1. After resize,
 * setAngularFrequency fills the points, and response and power then only read them; neither of
 * these two checks its index.
 */
#include "engine/ResponseGrid.h"

#include <algorithm>
#include <cmath>

namespace dorven
{
void ResponseGrid::resize(int count)
{
    count = std::max(0, count);
    z1.assign((size_t) count, { 1.0, 0.0 });
    z2.assign((size_t) count, { 1.0, 0.0 });
}

void ResponseGrid::setAngularFrequency(int index, double w) noexcept
{
    if (index < 0 || index >= size())
        return;
    z1[(size_t) index] = { std::cos(w), -std::sin(w) };
    z2[(size_t) index] = { std::cos(2.0 * w), -std::sin(2.0 * w) };
}

std::complex<double> ResponseGrid::response(const BiquadCascade& cascade, int index) const noexcept
{
    const auto a = z1[(size_t) index];
    const auto b = z2[(size_t) index];
    // Starting at 1 makes a cascade without sections pass the signal unchanged.
    std::complex<double> h { 1.0, 0.0 };
    const int count = std::min(cascade.numSections, BiquadCascade::maxSections);
    for (int s = 0; s < count; ++s)
    {
        const auto& q = cascade.sections[(size_t) s];
        const auto num = q.b0 + q.b1 * a + q.b2 * b;
        const auto den = 1.0 + q.a1 * a + q.a2 * b;
        h *= num / den;
    }
    return h;
}

double ResponseGrid::power(const BiquadCascade& cascade, int index) const noexcept
{
    const auto a = z1[(size_t) index];
    const auto b = z2[(size_t) index];
    // std::norm gives squared magnitudes, so multiplying numerators and denominators apart leaves
    // one real division per point. A denominator of 0 returns 0 rather than infinity.
    double num = 1.0;
    double den = 1.0;
    const int count = std::min(cascade.numSections, BiquadCascade::maxSections);
    for (int s = 0; s < count; ++s)
    {
        const auto& q = cascade.sections[(size_t) s];
        num *= std::norm(q.b0 + q.b1 * a + q.b2 * b);
        den *= std::norm(1.0 + q.a1 * a + q.a2 * b);
    }
    return den > 0.0 ? num / den : 0.0;
}
} // namespace dorven
