#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Conversions between file bytes and the UTF-16 text of CXmlDocument. Private to the library.
namespace XmlEncoding {

// Appends the UTF-16 form of the bytes to out. An ill-formed byte becomes U+FFFD.
void DecodeUtf8(const char* data, size_t size, std::u16string& out);

// Appends the UTF-16 form of the bytes to out and returns true when they are well-formed
// UTF-8: no stray continuation bytes, no overlong forms, no surrogates and nothing above
// U+10FFFF. Otherwise returns false with out unchanged. Strict on purpose, so that GBK text
// (whose two-byte pairs often look like UTF-8 lead and trail bytes) is told apart.
bool DecodeValidUtf8(const char* data, size_t size, std::u16string& out);

// How DecodeUtf8WithoutZero ended.
enum class Utf8Result { Done, IllFormed, ZeroByte };

// As DecodeValidUtf8 when strict, else as DecodeUtf8, but stops at the first zero byte too,
// so that a file's bytes need no pass of their own to look for one. Unless it returns Done,
// out is unchanged.
Utf8Result DecodeUtf8WithoutZero(const char* data, size_t size, bool strict, std::u16string& out);

// Makes text length units long and lets fill write them: fill(data) returns how many it
// wrote, and text keeps that many. Where the library can, the new units are not set first.
template <class Char, class Fill> void Overwrite(std::basic_string<Char>& text, size_t length, Fill fill)
{
#if defined(__cpp_lib_string_resize_and_overwrite)
    text.resize_and_overwrite(length, [&](Char* data, size_t) { return fill(data); });
#else
    text.resize(length);
    text.resize(fill(text.data()));
#endif
}

// Makes room for a text of that many units in one allocation (a large one in huge pages).
void ReserveText(std::u16string& text, size_t units);

// Appends the UTF-8 form of the text to out. A lone surrogate becomes U+FFFD.
void EncodeUtf8(std::u16string_view text, std::string& out);

// The iconv name for a declared encoding name, or "" when it is UTF-8 (handled natively).
// Names of the Chinese code page family map to CP936, which is what Windows means by them.
std::string CharsetName(std::u16string_view declared);

// The code page that files without a known encoding are in.
inline constexpr const char* kAnsiCharset = "CP936";

// Appends the text of bytes in the named charset to out. False when iconv does not know the
// charset (out is unchanged). Bytes that cannot be converted become U+FFFD.
bool DecodeCharset(const char* data, size_t size, const char* charset, std::u16string& out);

// Appends the bytes of the text in the named charset to out. False when iconv does not know
// the charset. Characters without an equivalent become "?"; lossy is set when that happens.
bool EncodeCharset(std::u16string_view text, const char* charset, std::string& out, bool& lossy);

} // namespace XmlEncoding
