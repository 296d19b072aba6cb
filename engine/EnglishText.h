#pragma once

namespace dorven
{
// Marks a user-visible text that code below the language service hands out in English: the
// interface passes it through i18n::tr or i18n::trFormat when it shows it, and the translation
// coverage test checks that both tables hold it. Any thread.
constexpr const char* englishText(const char* text) noexcept { return text; }
} // namespace dorven
