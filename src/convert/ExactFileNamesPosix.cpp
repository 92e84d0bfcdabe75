#include "ExactFileNames.h"

#include "ReadableCharacters.h"
#include "Utf8.h"

#include <wx/strconv.h>

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

static_assert(sizeof(wchar_t) == 4, "byte escapes need code points above the BMP");

// 256 code points of plane 16's private use area, one per byte value.
constexpr wchar_t ByteEscapeBase = 0x10FD00;

bool IsByteEscape(wchar_t c)
{
    return c >= ByteEscapeBase && c <= ByteEscapeBase + 0xFF;
}

// Length of the well-formed UTF-8 sequence at src (shortest form, no
// surrogates, at most U+10FFFF), or 0 if there is none.
size_t Utf8SequenceAt(const unsigned char* src, size_t available, wchar_t* decoded)
{
    const unsigned char lead = src[0];
    size_t length;
    wchar_t value;
    wchar_t smallest;
    if (lead < 0x80) {
        *decoded = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        return 0;
    }
    if (available < length)
        return 0;
    // Each continuation byte adds six bits: C3 A9 starts as 0x03 and becomes (0x03 << 6) | 0x29 =
    // 0xE9.
    for (size_t i = 1; i < length; ++i) {
        if ((src[i] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (src[i] & 0x3F);
    }
    // An overlong form would be encoded back shorter than it came. E0 80 80 gives 0, below 0x800,
    // so it is refused and its three bytes are escaped one by one.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *decoded = value;
    return length;
}

// Decodes `length` bytes, calling `emit` with each character.
template <typename Emit> void DecodeFileName(const char* src, size_t length, Emit emit)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(src);
    for (size_t pos = 0; pos < length;) {
        wchar_t c;
        size_t used = Utf8SequenceAt(bytes + pos, length - pos, &c);
        // A real name character inside the escape block must not come
        // back as a single byte: escape its bytes instead.
        if (used == 0 || IsByteEscape(c)) {
            // U+10FD41, bytes F4 8F B5 81, becomes the escapes 0x10FDF4, 0x10FD8F, 0x10FDB5 and
            // 0x10FD81. After the first, the rest are continuation bytes, which cannot start a
            // sequence.
            used = 1;
            c = ByteEscapeBase + bytes[pos];
        }
        emit(c);
        pos += used;
    }
}

class ExactFileNameConv : public wxMBConv
{
public:
    size_t ToWChar(wchar_t* dst, size_t dstLen, const char* src, size_t srcLen = wxNO_LEN) const override
    {
        // Without a length the terminator is converted and counted too, as wxMBConv expects.
        if (srcLen == wxNO_LEN)
            srcLen = std::strlen(src) + 1;
        size_t written = 0;
        bool overflow = false;
        // With a null dst this pass only counts, so a caller can size its buffer. The callback
        // cannot stop the decoder, so an overflow is remembered and reported after the loop.
        DecodeFileName(src, srcLen, [&](wchar_t c) {
            if (dst) {
                if (written >= dstLen) {
                    overflow = true;
                    return;
                }
                dst[written] = c;
            }
            ++written;
        });
        return overflow ? wxCONV_FAILED : written;
    }

    size_t FromWChar(char* dst, size_t dstLen, const wchar_t* src, size_t srcLen = wxNO_LEN) const override
    {
        if (srcLen == wxNO_LEN)
            srcLen = std::wcslen(src) + 1;
        size_t written = 0;
        for (size_t pos = 0; pos < srcLen; ++pos) {
            const wchar_t c = src[pos];
            char encoded[4];
            size_t length;
            if (IsByteEscape(c)) {
                // Written as the raw byte, not as UTF-8 for the private-use character: 0x10FDE9
                // gives back E9.
                encoded[0] = static_cast<char>(c - ByteEscapeBase);
                length = 1;
            } else if (c < 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
                return wxCONV_FAILED;
            } else {
                length = EncodeUtf8(static_cast<std::uint32_t>(c), encoded);
            }
            if (dst) {
                if (written + length > dstLen)
                    return wxCONV_FAILED;
                std::memcpy(dst + written, encoded, length);
            }
            written += length;
        }
        return written;
    }

    wxMBConv* Clone() const override { return new ExactFileNameConv; }
};

ExactFileNameConv& TheExactConv()
{
    static ExactFileNameConv conv;
    return conv;
}

} // namespace

void UseExactFileNames()
{
    // The toolkit keeps this pointer, so it must refer to an object that outlives the call, here a
    // function-local static.
    wxConvFileName = &TheExactConv();
}

wxString StringFromFileNameBytes(const char* bytes)
{
    return wxString(bytes, TheExactConv());
}

wxString StringFromFileNameBytes(const std::string& bytes)
{
    // One pass, where a conversion object makes two and more copies: a
    // walk turns every entry's path into a string.
    std::wstring decoded;
    // Each character uses up at least one byte, so the byte count is always room enough.
    decoded.reserve(bytes.size());
    DecodeFileName(bytes.data(), bytes.size(), [&decoded](wchar_t c) { decoded.push_back(c); });
    return wxString(decoded);
}

wxString ReadableFileName(const wxString& name)
{
    // Nearly every name shows as it is.
    bool plain = true;
    for (wxString::const_iterator it = name.begin(); plain && it != name.end(); ++it) {
        const wchar_t c = static_cast<wchar_t>((*it).GetValue());
        plain = !IsByteEscape(c) && c != L'\\' && !IsEscapedForLine(static_cast<std::uint32_t>(c));
    }
    if (plain)
        return name;

    const std::wstring units = name.ToStdWstring();
    wxString readable;
    readable.reserve(units.size());
    for (std::size_t at = 0; at < units.size(); ++at) {
        const wchar_t c = units[at];
        if (IsByteEscape(c)) {
            // A character of the escape block itself comes in as the
            // escapes of its own bytes, which are well-formed UTF-8 as no
            // undecodable bytes are: it is shown as the character it is.
            unsigned char bytes[4];
            std::size_t count = 0;
            while (count < 4 && at + count < units.size() && IsByteEscape(units[at + count])) {
                bytes[count] = static_cast<unsigned char>(units[at + count] - ByteEscapeBase);
                ++count;
            }
            wchar_t decoded;
            const std::size_t used = Utf8SequenceAt(bytes, count, &decoded);
            if (used > 1 && IsByteEscape(decoded)) {
                readable += decoded;
                at += used - 1;
            } else {
                readable += wxString::Format("\\x%02X", static_cast<unsigned>(c - ByteEscapeBase));
            }
        } else if (c == L'\\') {
            readable += "\\\\";
        } else if (IsEscapedForLine(static_cast<std::uint32_t>(c))) {
            AppendCodeEscape(static_cast<std::uint32_t>(c), readable);
        } else {
            readable += c;
        }
    }
    return readable;
}
