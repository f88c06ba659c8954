/*
 * Builds zip archives in memory for tests. For each entry, HandZip writes a local file header
 * followed by the stored bytes and collects a matching central-directory record; it then appends
 * the directory and the end record. Entries are never compressed. An entry that asks for
 * encryption passes through HandCipher, which is keyed from the password and advanced byte by
 * byte, and HandCrc32 supplies the checksum that both headers carry. HandZipEntry also lets a test
 * set the Unix mode and spoil one stored byte after the checksum is taken.
 */
#pragma once

// Zip archives assembled byte by byte from the format's tables (local file
// header, central directory, end record), with the traditional PKWARE
// encryption done here too: the package reader is checked against bytes that
// no zip library produced.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace folianto::testing {

struct HandZipEntry
{
    QByteArray name;
    QByteArray data;
    // When this is false the entry is stored as plain bytes and its general-purpose flag stays 0.
    bool encrypt = true;
    std::uint32_t unixMode = 0100644; // kept in the external attributes (made by Unix)
    bool corruptData = false;         // flips a byte of the stored data after the checksum
};

// Performs one step of the reflected CRC-32 used by zip. The 256-entry table is built once on the
// first call, and each byte is folded in through the low byte of the running value.
inline std::uint32_t HandCrcUpdate(std::uint32_t crc, std::uint8_t byte)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t {};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}

inline std::uint32_t HandCrc32(const QByteArray& data)
{
    // Starts from all ones and inverts at the end, as zip's CRC-32 does.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : data)
        crc = HandCrcUpdate(crc, static_cast<std::uint8_t>(c));
    return crc ^ 0xFFFFFFFFu;
}

// The three keys of the traditional encryption.
struct HandCipher
{
    // These are the initial key values of the traditional scheme; the constructor then feeds every
    // password byte through update.
    std::uint32_t k0 = 0x12345678u, k1 = 0x23456789u, k2 = 0x34567890u;
    explicit HandCipher(const QByteArray& password)
    {
        for (const char c : password)
            update(static_cast<std::uint8_t>(c));
    }
    // Advances all three keys from one plain byte: k0 by a CRC step, k1 by a linear congruential
    // step on k0's low byte, and k2 by a CRC step on k1's top byte. Each key therefore depends on
    // every byte fed in before.
    void update(std::uint8_t plain)
    {
        k0 = HandCrcUpdate(k0, plain);
        k1 = (k1 + (k0 & 0xFF)) * 134775813u + 1;
        k2 = HandCrcUpdate(k2, static_cast<std::uint8_t>(k1 >> 24));
    }
    // Derives the keystream byte from the low 16 bits of k2 with bit 1 forced on; it reads the
    // keys but does not change them.
    std::uint8_t stream() const
    {
        const std::uint16_t temp = static_cast<std::uint16_t>((k2 | 2) & 0xFFFF);
        return static_cast<std::uint8_t>((static_cast<std::uint32_t>(temp) * (temp ^ 1u)) >> 8);
    }
    // The keystream byte is taken before update, and update is fed the plain byte rather than the
    // cipher byte. A reader must therefore decrypt first and then update with the result.
    char encrypt(std::uint8_t plain)
    {
        const auto cipher = static_cast<char>(plain ^ stream());
        update(plain);
        return cipher;
    }
};

inline void Put16(QByteArray& out, std::uint32_t value)
{
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

inline void Put32(QByteArray& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Stored (uncompressed) entries, dated 2024-03-15 12:30:00.
inline QByteArray HandZip(const std::vector<HandZipEntry>& entries, const QByteArray& password)
{
    // DOS time packs hours into bits 11 to 15, minutes into bits 5 to 10 and halved seconds into
    // the low bits: (12 << 11) | (30 << 5) = 25536.
    const std::uint32_t dosTime = (12u << 11) | (30u << 5);
    // DOS date keeps the year as an offset from 1980 in bits 9 to 15, the month in bits 5 to 8 and
    // the day in the low five bits.
    const std::uint32_t dosDate = ((2024u - 1980u) << 9) | (3u << 5) | 15u;
    QByteArray out;
    QByteArray central;
    for (const HandZipEntry& entry : entries) {
        const std::uint32_t crc = HandCrc32(entry.data);
        QByteArray stored;
        // The cipher is rebuilt from the password for every entry, because each entry's keystream
        // starts again from the password-derived keys.
        if (entry.encrypt) {
            HandCipher cipher(password);
            // Eleven bytes of header noise, then the checksum's high byte to check the password.
            for (int i = 0; i < 11; ++i)
                stored.append(cipher.encrypt(static_cast<std::uint8_t>(0x5A + i * 7)));
            stored.append(cipher.encrypt(static_cast<std::uint8_t>(crc >> 24)));
            for (const char c : entry.data)
                stored.append(cipher.encrypt(static_cast<std::uint8_t>(c)));
        } else {
            stored = entry.data;
        }
        // The damage is applied after the CRC and after encryption, so the headers still describe
        // the original data while the stored bytes no longer match. An empty stored body is left
        // as it is.
        if (entry.corruptData && !stored.isEmpty())
            stored[stored.size() - 1] = static_cast<char>(stored[stored.size() - 1] ^ 0x55);
        // The local header's position is taken before the header is written, because the central
        // record needs it as its last field.
        const auto offset = static_cast<std::uint32_t>(out.size());
        const std::uint32_t flags = entry.encrypt ? 1u : 0u;

        Put32(out, 0x04034B50u);
        Put16(out, 20);
        Put16(out, flags);
        Put16(out, 0); // stored
        Put16(out, dosTime);
        Put16(out, dosDate);
        Put32(out, crc);
        // The compressed size counts the stored bytes, which is 12 more than the data when
        // encrypted; the uncompressed size is the plain length.
        Put32(out, static_cast<std::uint32_t>(stored.size()));
        Put32(out, static_cast<std::uint32_t>(entry.data.size()));
        Put16(out, static_cast<std::uint32_t>(entry.name.size()));
        Put16(out, 0);
        out.append(entry.name);
        out.append(stored);

        Put32(central, 0x02014B50u);
        Put16(central, (3u << 8) | 20u); // made by Unix, version 2.0
        Put16(central, 20);
        Put16(central, flags);
        Put16(central, 0);
        Put16(central, dosTime);
        Put16(central, dosDate);
        Put32(central, crc);
        Put32(central, static_cast<std::uint32_t>(stored.size()));
        Put32(central, static_cast<std::uint32_t>(entry.data.size()));
        Put16(central, static_cast<std::uint32_t>(entry.name.size()));
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        // The Unix mode goes into the upper 16 bits of the external attributes, which is where a
        // made-by value of Unix places it.
        Put32(central, entry.unixMode << 16);
        Put32(central, offset);
        central.append(entry.name);
    }
    // The directory begins right after the last entry's data. The end record gives its size and
    // this offset, plus the same entry count twice: once for this disk and once in total.
    const auto centralOffset = static_cast<std::uint32_t>(out.size());
    out.append(central);
    Put32(out, 0x06054B50u);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<std::uint32_t>(entries.size()));
    Put16(out, static_cast<std::uint32_t>(entries.size()));
    Put32(out, static_cast<std::uint32_t>(central.size()));
    Put32(out, centralOffset);
    Put16(out, 0);
    return out;
}

}
