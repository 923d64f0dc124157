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

// As DecodeValidUtf8 when strict, else as DecodeUtf8Counted, but stops at the first zero byte
// too, so that a file's bytes need no pass of their own to look for one. Unless it returns
// Done, out and replaced are unchanged.
Utf8Result DecodeUtf8WithoutZero(const char* data, size_t size, bool strict, std::u16string& out,
                                 size_t& replaced);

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

// Copies units 16-bit units from bytes to out, byte-swapped when bigEndian (the host being
// little-endian) and without zero units, which it counts in zeros. Returns the units written.
size_t CopyUnits(const char* bytes, size_t units, bool bigEndian, char16_t* out, size_t& zeros);

// Makes room for a text of that many units in one allocation (a large one in huge pages).
void ReserveText(std::u16string& text, size_t units);

// Appends the UTF-8 form of the text to out. A lone surrogate becomes U+FFFD.
void EncodeUtf8(std::u16string_view text, std::string& out);

// A declared encoding name looked up in the table of character set names: the code page it
// names (0, the system's ANSI code page, for an empty or unknown name) and whether the table
// has it.
struct Charset
{
    int codePage = 0;
    bool listed = false;
};
Charset LookupCharset(std::u16string_view declared);

// The iconv converter for a code page, or nullptr when this system has none for it.
const char* IconvName(int codePage);

// The code page that files without a known encoding are in.
inline constexpr const char* kAnsiCharset = "CP936";

// The character of an entity name of at most eight letters ("amp", "Aacute", "AACUTE"), or 0.
// Letter case does not matter, except that a name written exactly like one of a pair that
// differs only in case ("Aacute", "aacute") gives that one's character.
char16_t EntityCode(std::u16string_view name);

// Whether bytes that are not wholly UTF-8 are still taken as UTF-8, with their stray bytes
// replaced: when well-formed sequences of two to four bytes are at least twice as many as the
// bytes that start none. Text in GBK comes nowhere near: few of its two-byte pairs look like a
// UTF-8 sequence (about one in four to one in six of what is not ASCII, for Chinese text).
bool MostlyUtf8(const char* data, size_t size);

// As DecodeUtf8, and adds to replaced the count of ill-formed bytes that became U+FFFD.
void DecodeUtf8Counted(const char* data, size_t size, std::u16string& out, size_t& replaced);

// Appends the text of bytes in the named charset to out. False when iconv does not know the
// charset (out is unchanged). Bytes that cannot be converted become U+FFFD, counted in replaced.
bool DecodeCharset(const char* data, size_t size, const char* charset, std::u16string& out,
                   size_t& replaced);
inline bool DecodeCharset(const char* data, size_t size, const char* charset, std::u16string& out)
{
    size_t replaced = 0;
    return DecodeCharset(data, size, charset, out, replaced);
}

// Appends the bytes of the text in the named charset to out. False when iconv does not know
// the charset. A character the charset does not have is written as a numeric character
// reference ("&#134071;"), which reads back as that character, so nothing is lost; lossy is
// set only when iconv itself substituted something.
bool EncodeCharset(std::u16string_view text, const char* charset, std::string& out, bool& lossy);

} // namespace XmlEncoding
