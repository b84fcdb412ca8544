/*
 * Writes a report as a BIFF8 workbook stream: a globals substream (fonts, number formats, cell
 * XFs, sheet entries, shared strings) followed by one worksheet substream per sheet. Builder
 * writes every sheet first, since that is when formats, XFs and shared strings are discovered and
 * interned. Only then does it write the globals that must list them, and finally it patches each
 * sheet entry with the byte offset its sheet lands at. Out appends little-endian values and can
 * patch a record's size afterwards, StringTable interns texts in first-seen order, and XF ids come
 * from a map keyed by font, format and fill.
 */
#include "ui/export/biff8_workbook.h"

#include "core/errors.h"

#include <QHash>
#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>

namespace ui::report {

namespace {

// Record types.
constexpr quint16 kBof = 0x0809, kEof = 0x000A, kCodePage = 0x0042, kWindow1 = 0x003D, kDateMode = 0x0022,
                  kFont = 0x0031, kFormat = 0x041E, kXf = 0x00E0, kStyle = 0x0293, kBoundSheet = 0x0085, kSst = 0x00FC,
                  kContinue = 0x003C, kExtSst = 0x00FF, kColInfo = 0x007D, kDimensions = 0x0200, kWindow2 = 0x023E,
                  kNumber = 0x0203, kLabelSst = 0x00FD, kBoolErr = 0x0205, kBlank = 0x0201;

// Colours of the default palette.
constexpr quint8 kSilver = 0x16, kLavender = 0x1F;
// Cell XF ids start here; xf() hands out this value plus the map's size, so the order of first use
// sets each id.
constexpr int kFirstCellXf = 16; // 0-14 style XFs, 15 the default cell XF
// Custom formats are numbered from here in order of first request; General is id 0 and is never
// listed.
constexpr quint16 kFirstCustomFormat = 164;

class Out {
public:
    explicit Out(QByteArray &bytes) : m_b(bytes) { }
    void u8(quint8 v) { m_b.append(char(v)); }
    void u16(quint16 v)
    {
        const char c[2] = {char(v & 0xFF), char(v >> 8)};
        m_b.append(c, 2);
    }
    void u32(quint32 v)
    {
        const char c[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
        m_b.append(c, 4);
    }
    void f64(double v)
    {
        // The double's bit pattern goes out as two little-endian 32-bit halves, low half first.
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        u32(quint32(bits));
        u32(quint32(bits >> 32));
    }
    void header(quint16 type, quint16 size)
    {
        u16(type);
        u16(size);
    }
    // Starts a record whose size is patched by end().
    void begin(quint16 type)
    {
        m_start = m_b.size();
        header(type, 0);
    }
    void end()
    {
        // The body size excludes the four header bytes.
        const qsizetype size = m_b.size() - m_start - 4;
        Q_ASSERT(size <= Biff8Workbook::kMaxRecordBody);
        m_b[m_start + 2] = char(size & 0xFF);
        m_b[m_start + 3] = char(size >> 8);
    }
    // Bytes still free in the current record before it reaches the maximum body size.
    qsizetype room() const { return Biff8Workbook::kMaxRecordBody - (m_b.size() - m_start - 4); }
    qsizetype offsetInRecord() const { return m_b.size() - m_start; }
    qsizetype size() const { return m_b.size(); }
    QByteArray &bytes() { return m_b; }

private:
    QByteArray &m_b;
    qsizetype m_start = 0;
};

bool needsHighBytes(const QString &s)
{
    return std::any_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() > 0xFF; });
}

void chars(Out &out, const QString &s, qsizetype from, qsizetype count, bool high)
{
    QByteArray &bytes = out.bytes();
    const qsizetype at = bytes.size();
    // Grows the buffer once and writes in place: one byte per character when high is false, which
    // holds only for characters up to 0xFF, and two little-endian bytes otherwise.
    bytes.resize(at + count * (high ? 2 : 1));
    char *to = bytes.data() + at;
    const QChar *p = s.constData() + from;
    for (qsizetype i = 0; i < count; ++i) {
        const char16_t c = p[i].unicode();
        if (high) {
            *to++ = char(c & 0xFF);
            *to++ = char(c >> 8);
        } else {
            *to++ = char(c);
        }
    }
}

// Short string with an 8-bit length (font and sheet names), always as UTF-16.
void shortString(Out &out, const QString &s)
{
    out.u8(quint8(s.size()));
    // The flag byte 1 goes with the two-byte characters written after it.
    out.u8(1);
    chars(out, s, 0, s.size(), true);
}

QString sheetName(const QString &title, int index)
{
    // Characters that sheet names may not hold become underscores. The base is cut so the name and
    // its suffix fit in 31 characters: the third sheet of a 40-character title becomes its first
    // 27 characters plus " (3)".
    QString base = title.isEmpty() ? QStringLiteral("Отчет") : title;
    for (QChar &c : base)
        if (QStringLiteral("[]:*?/\\").contains(c))
            c = QLatin1Char('_');
    const QString suffix = index == 0 ? QString() : QStringLiteral(" (%1)").arg(index + 1);
    return base.left(31 - suffix.size()) + suffix;
}

// The shared strings in the order first met, with an open-addressing index over them: a report of
// a hundred thousand rows interns hundreds of thousands of texts, and a node per text would cost
// more than the rest of the workbook.
class StringTable {
public:
    // Probes linearly from the hash. The table grows before it would pass half full, so a free
    // slot is always found. The returned id is the string's index in first-seen order.
    quint32 intern(const QString &s)
    {
        // The first call grows from no slots to 1024; with 1024 slots, growth comes once 512
        // strings are already held.
        if ((m_strings.size() + 1) * 2 > m_slots.size())
            grow();
        const std::size_t hash = qHash(s);
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const quint32 slot = m_slots[i];
            if (slot == 0) {
                // Slots store id + 1 so that 0 can mean free.
                m_slots[i] = quint32(m_strings.size()) + 1;
                m_strings.push_back(s);
                m_hashes.push_back(hash);
                return quint32(m_strings.size()) - 1;
            }
            // The stored hash is compared first, which skips most string comparisons.
            if (m_hashes[slot - 1] == hash && m_strings[slot - 1] == s)
                return slot - 1;
        }
    }
    const std::vector<QString> &strings() const { return m_strings; }

private:
    // Rehashes from the stored hashes, doubling the size and never going below 1024, so the size
    // stays a power of two and the mask stays valid.
    void grow()
    {
        std::vector<quint32> table(std::max<std::size_t>(1024, m_slots.size() * 2), 0);
        const std::size_t mask = table.size() - 1;
        for (std::size_t id = 0; id < m_strings.size(); ++id) {
            std::size_t i = m_hashes[id] & mask;
            while (table[i] != 0)
                i = (i + 1) & mask;
            table[i] = quint32(id) + 1;
        }
        m_slots.swap(table);
    }

    std::vector<QString> m_strings;
    std::vector<std::size_t> m_hashes;
    std::vector<quint32> m_slots; // id + 1, 0 = free; the size is a power of two
};

struct XfKey {
    quint8 font; // 0 regular, 1 bold
    quint16 format;
    quint8 fill; // palette index, 0 = none
    // A strict ordering over the triple lets std::map key the XFs.
    bool operator<(const XfKey &o) const { return std::tie(font, format, fill) < std::tie(o.font, o.format, o.fill); }
};

class Builder {
public:
    Builder(const ReportSource &source, ExportProgress *progress) : m_source(source), m_progress(progress) { }

    // Fails up front when the columns exceed the format's limit. Each sheet takes at most
    // kRowsPerSheet - 1 report rows because row 0 holds the captions. An empty report still gets
    // one sheet, since the loop runs at least once.
    QByteArray build()
    {
        const auto &columns = m_source.columns();
        if (int(columns.size()) > Biff8Workbook::kMaxColumns)
            throw core::Error(QStringLiteral("В файле XLS помещается не более %1 столбцов, а в представлении их %2.")
                                  .arg(Biff8Workbook::kMaxColumns)
                                  .arg(columns.size()));
        // One cache slot per row kind, column and cell variant. A value of 0 means not yet looked
        // up, which cannot clash because real ids start at 16.
        m_xfCache.assign(std::size_t(kKinds) * columns.size() * kVariants, 0);
        // The two date formats are requested before any column format, so they take ids 164 and
        // 165.
        m_dateFormat = formatId(QStringLiteral("dd.mm.yyyy"));
        m_dateTimeFormat = formatId(QStringLiteral("dd.mm.yyyy hh:mm:ss"));
        for (const ReportColumn &c : columns)
            m_columnFormats.push_back(formatId(Biff8Workbook::numberFormat(c)));

        const qsizetype total = m_source.rowCount();
        std::vector<QByteArray> sheets;
        qsizetype next = 0;
        do {
            const qsizetype count = std::min<qsizetype>(total - next, Biff8Workbook::kRowsPerSheet - 1);
            sheets.push_back(buildSheet(next, count, sheets.empty()));
            next += count;
        } while (next < total);

        QByteArray stream;
        std::vector<qsizetype> sheetOffsetPatches;
        // The globals come after the sheets are built because they list the formats, XFs and
        // strings the sheets used.
        buildGlobals(stream, int(sheets.size()), sheetOffsetPatches);
        qsizetype streamSize = stream.size();
        for (const QByteArray &sheet : sheets)
            streamSize += sheet.size();
        stream.reserve(streamSize);
        for (std::size_t i = 0; i < sheets.size(); ++i) {
            // Each sheet's offset is its position in the whole stream, written little-endian into
            // the four bytes reserved in its sheet entry.
            const quint32 pos = quint32(stream.size());
            for (int b = 0; b < 4; ++b)
                stream[sheetOffsetPatches[i] + b] = char((pos >> (8 * b)) & 0xFF);
            stream += sheets[i];
        }
        return stream;
    }

private:
    quint16 formatId(const QString &format)
    {
        if (format == QLatin1String("General"))
            return 0;
        auto it = m_formats.find(format);
        if (it == m_formats.end())
            it = m_formats.insert(format, quint16(kFirstCustomFormat + m_formats.size()));
        return *it;
    }

    quint16 xf(quint8 font, quint16 format, quint8 fill)
    {
        const XfKey key{font, format, fill};
        auto it = m_xfs.find(key);
        if (it == m_xfs.end())
            it = m_xfs.emplace(key, quint16(kFirstCellXf + m_xfs.size())).first;
        return it->second;
    }

    quint32 stringIndex(const QString &text)
    {
        ++m_stringRefs;
        // Texts longer than kMaxText are cut before interning, so two long texts that share their
        // first kMaxText characters share one entry. Every reference is counted for the SST
        // header.
        const QString s = text.size() > Biff8Workbook::kMaxText ? text.left(Biff8Workbook::kMaxText) : text;
        return m_strings.intern(s);
    }

    // The XF of a cell, cached by row kind, column and cell variant: the map is asked once.
    quint16 cellXf(int kind, quint16 c, int variant, quint8 font, quint8 fill, quint16 format)
    {
        quint16 &cached =
            m_xfCache[(std::size_t(kind) * m_source.columns().size() + c) * kVariants + std::size_t(variant)];
        if (cached == 0)
            cached = xf(font, format, fill);
        return cached;
    }

    // Writes a cell's record at to and returns its size (0 for an empty cell without fill): this runs
    // for every cell of the report, so records are written in place, not appended piece by piece.
    int cell(char *rec, int kind, quint16 r, quint16 c, const ReportCell &cell, quint8 font, quint8 fill)
    {
        // Row and column are written for every type first; an empty cell without fill then returns
        // 0, and the next record overwrites those bytes.
        put16(rec + 4, r);
        put16(rec + 6, c);
        switch (cell.type) {
        case CellType::Empty:
            if (fill == 0)
                return 0;
            put16(rec, kBlank);
            // Each size field counts the body only (6 for BLANK, 10 for LABELSST, 14 for NUMBER, 8
            // for BOOLERR); the returned length adds the 4-byte header.
            put16(rec + 2, 6);
            put16(rec + 8, cellXf(kind, c, 0, font, fill, 0));
            return 10;
        case CellType::Text:
            put16(rec, kLabelSst);
            put16(rec + 2, 10);
            put16(rec + 8, cellXf(kind, c, 1, font, fill, 0));
            put32(rec + 10, stringIndex(cell.text));
            return 14;
        case CellType::Number:
        case CellType::Date: {
            // Number, date and date-time cells of one column get separate cache slots because they
            // carry different formats.
            const int variant = cell.type == CellType::Number ? 2 : cell.hasTime ? 4 : 3;
            const quint16 format = cell.type == CellType::Number ? m_columnFormats[c]
                                   : cell.hasTime                ? m_dateTimeFormat
                                                                 : m_dateFormat;
            put16(rec, kNumber);
            put16(rec + 2, 14);
            put16(rec + 8, cellXf(kind, c, variant, font, fill, format));
            quint64 bits;
            std::memcpy(&bits, &cell.number, 8);
            put32(rec + 10, quint32(bits));
            put32(rec + 14, quint32(bits >> 32));
            return 18;
        }
        case CellType::Boolean:
            put16(rec, kBoolErr);
            put16(rec + 2, 8);
            put16(rec + 8, cellXf(kind, c, 5, font, fill, 0));
            // Any non-zero number marks a true boolean.
            rec[10] = cell.number != 0 ? 1 : 0;
            rec[11] = 0;
            return 12;
        }
        return 0;
    }

    static void put16(char *p, quint16 v)
    {
        p[0] = char(v & 0xFF);
        p[1] = char(v >> 8);
    }
    static void put32(char *p, quint32 v)
    {
        put16(p, quint16(v & 0xFFFF));
        put16(p + 2, quint16(v >> 16));
    }

    QByteArray buildSheet(qsizetype first, qsizetype count, bool selected)
    {
        const auto &columns = m_source.columns();
        // build has already checked the column count against kMaxColumns before any sheet is
        // written.
        const quint16 ncols = quint16(columns.size());
        QByteArray bytes;
        Out out(bytes);
        out.header(kBof, 16);
        out.u16(0x0600);
        out.u16(0x0010);
        out.u16(0x0DBB);
        out.u16(0x07CC);
        out.u32(0);
        out.u32(6);
        for (quint16 c = 0; c < ncols; ++c) {
            out.header(kColInfo, 12);
            out.u16(c);
            out.u16(c);
            out.u16(quint16(Biff8Workbook::columnWidthUnits(columns[c].width)));
            out.u16(15);
            out.u16(0);
            out.u16(0);
        }
        out.header(kDimensions, 14);
        out.u32(0);
        // The used range runs from row 0 to one past the last row: count data rows plus the
        // caption row.
        out.u32(quint32(count + 1));
        out.u16(0);
        out.u16(ncols);
        out.u16(0);

        // The cell records go straight into the buffer, grown a row's worth at a time.
        constexpr qsizetype kMaxCellRecord = 18;
        const qsizetype rowMax = qsizetype(ncols) * kMaxCellRecord;
        qsizetype used = bytes.size();
        // Starts with room for 14 bytes per cell (a LABELSST record) plus one row of the largest
        // records. The check before each row grows the buffer by half when a full row of 18-byte
        // records might not fit, so cell() never writes past the end.
        bytes.resize(used + (count + 1) * qsizetype(ncols) * 14 + rowMax);
        ReportCell caption;
        for (quint16 c = 0; c < ncols; ++c) {
            caption.setText(columns[c].caption);
            // Captions use the header kind 4, the bold font and the silver fill.
            used += cell(bytes.data() + used, 4, 0, c, caption, 1, kSilver);
        }
        ReportRow row;
        for (qsizetype i = 0; i < count; ++i) {
            if (bytes.size() - used < rowMax)
                bytes.resize(std::max(bytes.size() * 3 / 2, used + rowMax));
            m_source.row(first + i, row, Texts::UntypedOnly);
            // Row i of this sheet's slice goes to worksheet row i + 1, below the captions.
            const quint16 r = quint16(i + 1);
            quint8 font = 0, fill = 0;
            switch (row.kind) {
            case RowKind::Data: break;
            case RowKind::Group:
                font = 1;
                fill = kLavender;
                break;
            case RowKind::GroupFooter:
            case RowKind::Footer: font = 1; break;
            }
            // Cells beyond the column count are dropped.
            const quint16 n = quint16(std::min<std::size_t>(row.cells.size(), ncols));
            char *to = bytes.data() + used;
            for (quint16 c = 0; c < n; ++c)
                to += cell(to, int(row.kind), r, c, row.cells[c], font, fill);
            used = to - bytes.data();
            reportProgress(m_progress, first + i + 1, m_source.rowCount());
        }
        // Trims the unused reserve before the closing records are appended.
        bytes.resize(used);

        out.header(kWindow2, 18);
        out.u16(selected ? 0x06B6 : 0x04B6);
        out.u16(0);
        out.u16(0);
        out.u16(64);
        out.u16(0);
        out.u16(0);
        out.u16(0);
        out.u32(0);
        out.header(kEof, 0);
        return bytes;
    }

    void font(Out &out, bool bold)
    {
        const QString name = QStringLiteral("Arial");
        // The size is the fixed fields plus the name: 14 bytes of fields, shortString's 2 header
        // bytes, and 2 bytes per character.
        out.header(kFont, quint16(16 + name.size() * 2));
        out.u16(200); // 10 points in twips
        out.u16(0);
        out.u16(0x7FFF);
        out.u16(bold ? 700 : 400);
        out.u16(0);
        out.u8(0);
        out.u8(0);
        out.u8(1); // default charset
        out.u8(0);
        shortString(out, name);
    }

    void xfRecord(Out &out, quint16 fontIndex, quint16 format, bool style, quint8 fill)
    {
        out.header(kXf, 20);
        out.u16(fontIndex);
        out.u16(format);
        out.u16(style ? 0xFFF5 : 0x0001);
        out.u8(0x20); // bottom aligned, general horizontal
        out.u8(0);
        out.u8(0);
        out.u8(style ? 0x00 : 0xF8);
        out.u32(0);
        out.u32(fill ? (1u << 26) : 0); // solid pattern
        out.u16(quint16((fill ? fill : 64) | (65 << 7)));
    }

    void buildGlobals(QByteArray &stream, int sheetCount, std::vector<qsizetype> &offsetPatches)
    {
        Out out(stream);
        out.header(kBof, 16);
        out.u16(0x0600);
        out.u16(0x0005);
        out.u16(0x0DBB);
        out.u16(0x07CC);
        out.u32(0);
        out.u32(6);
        out.header(kCodePage, 2);
        out.u16(1200);
        out.header(kWindow1, 18);
        out.u16(0);
        out.u16(0);
        out.u16(0x4000);
        out.u16(0x2000);
        out.u16(0x0038);
        out.u16(0);
        out.u16(0);
        out.u16(1);
        out.u16(0x0258);
        out.header(kDateMode, 2);
        out.u16(0);
        // Font 4 does not exist in the format's numbering, so four records give fonts 0-3.
        font(out, false);
        font(out, true);
        font(out, false);
        font(out, false);
        std::vector<std::pair<quint16, QString>> formats;
        // Formats are written sorted by id, which is the order they were handed out.
        for (auto it = m_formats.cbegin(); it != m_formats.cend(); ++it)
            formats.emplace_back(it.value(), it.key());
        std::sort(formats.begin(), formats.end());
        for (const auto &[id, text] : formats) {
            out.header(kFormat, quint16(5 + text.size() * 2));
            out.u16(id);
            out.u16(quint16(text.size()));
            out.u8(1);
            chars(out, text, 0, text.size(), true);
        }
        // Fifteen style XFs and then the default cell XF take ids 0-15, so the first cell XF is
        // 16.
        for (int i = 0; i < 15; ++i)
            xfRecord(out, 0, 0, true, 0);
        xfRecord(out, 0, 0, false, 0);
        std::vector<std::pair<quint16, XfKey>> xfs;
        for (const auto &[key, id] : m_xfs)
            xfs.emplace_back(id, key);
        // Cell XFs are written in id order, since an XF's position in the list is its id.
        std::sort(xfs.begin(), xfs.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &[id, key] : xfs)
            xfRecord(out, key.font, key.format, false, key.fill);
        out.header(kStyle, 4);
        out.u16(0x8000);
        out.u8(0);
        out.u8(0xFF);
        for (int i = 0; i < sheetCount; ++i) {
            const QString name = sheetName(m_source.title(), i);
            out.header(kBoundSheet, quint16(8 + name.size() * 2));
            // Remembers where this entry's stream offset goes; build patches it once the sheets'
            // positions are known.
            offsetPatches.push_back(out.size());
            out.u32(0);
            out.u8(0);
            out.u8(0);
            shortString(out, name);
        }
        sharedStrings(out);
        out.header(kEof, 0);
    }

    // The shared string table, split into CONTINUE records where it outgrows one record. A string's
    // header never splits; its characters may, and each continued part repeats the encoding flag.
    void sharedStrings(Out &out)
    {
        const std::vector<QString> &strings = m_strings.strings();
        const quint32 unique = quint32(strings.size());
        // Index entries are recorded every perBucket strings, at least 8, which keeps the index to
        // about 128 buckets: 1000 strings give 8 per bucket and 125 buckets.
        const quint32 perBucket = std::max<quint32>(8, (unique + 127) / 128);
        struct Bucket {
            quint32 position;
            quint16 offset;
        };
        std::vector<Bucket> buckets;
        out.begin(kSst);
        out.u32(m_stringRefs);
        out.u32(unique);
        for (quint32 k = 0; k < unique; ++k) {
            const QString &s = strings[k];
            const bool high = needsHighBytes(s);
            const int unit = high ? 2 : 1;
            // A new CONTINUE record starts when the length, the flag and at least one character
            // cannot all fit, so a string's header is never split.
            if (out.room() < 3 + (s.isEmpty() ? 0 : unit)) {
                out.end();
                out.begin(kContinue);
            }
            if (k % perBucket == 0)
                buckets.push_back({quint32(out.size()), quint16(out.offsetInRecord())});
            out.u16(quint16(s.size()));
            out.u8(high ? 1 : 0);
            qsizetype pos = 0;
            while (pos < s.size()) {
                // Writes as many characters as fit in the record; when none fit, the string
                // continues in a CONTINUE record that starts with its encoding flag again.
                const qsizetype n = std::min<qsizetype>(s.size() - pos, out.room() / unit);
                if (n == 0) {
                    out.end();
                    out.begin(kContinue);
                    out.u8(high ? 1 : 0);
                    continue;
                }
                chars(out, s, pos, n, high);
                pos += n;
            }
        }
        out.end();
        out.begin(kExtSst);
        out.u16(quint16(perBucket));
        for (const Bucket &b : buckets) {
            out.u32(b.position);
            out.u16(b.offset);
            out.u16(0);
        }
        out.end();
    }

    // Row kinds and the header row; cell variants: empty, text, number, date, date with time, boolean.
    static constexpr int kKinds = 5, kVariants = 6;

    const ReportSource &m_source;
    ExportProgress *m_progress;
    std::vector<quint16> m_xfCache;
    QHash<QString, quint16> m_formats;
    std::vector<quint16> m_columnFormats;
    quint16 m_dateFormat = 0, m_dateTimeFormat = 0;
    std::map<XfKey, quint16> m_xfs;
    StringTable m_strings;
    quint32 m_stringRefs = 0;
};

} // namespace

QByteArray Biff8Workbook::build(const ReportSource &source, ExportProgress *progress)
{
    return Builder(source, progress).build();
}

int Biff8Workbook::columnWidthUnits(int pixels)
{
    // About seven pixels per character of the default font, plus the cell's padding.
    return std::clamp((std::max(pixels, 0) * 256 + 3) / 7, 256, 255 * 256);
}

QString Biff8Workbook::numberFormat(const ReportColumn &column)
{
    // Without fixed decimals the value shows as stored, whatever its grouping.
    if (column.decimals < 0)
        return QStringLiteral("General");
    // Two decimals with grouping give #,##0.00; zero decimals give 0, or #,##0 with grouping.
    QString format = column.thousands ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (column.decimals > 0)
        format += QLatin1Char('.') + QString(column.decimals, QLatin1Char('0'));
    return format;
}

} // namespace ui::report
