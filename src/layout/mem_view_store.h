#pragma once
// TMemViewStore: one stored view, held as its payload bytes:
//
//   offset 0  i32 flags: kFooter (footer shown), kGroupFooters (group footers when expanded)
//          4  i32 column count of the view when stored (written, never read back)
//          8  the grid's layout stream of the view (opaque here)
//
// A default layout (see TViewStoreList) uses the same object with the layout stream alone.

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace layout {

class TMemViewStore {
public:
    static constexpr qint32 kFooter = 1;
    static constexpr qint32 kGroupFooters = 2;
    static constexpr qsizetype kPrefixSize = 8;

    const QByteArray &payload() const { return m_stream; }
    void setPayload(QByteArray payload) { m_stream = std::move(payload); }
    void clear() { m_stream.clear(); }

    static QByteArray makePayload(qint32 flags, qint32 columnCount, const QByteArray &layoutStream);
    // The flags, and the layout stream after the prefix. Throws "Stream read error" when the
    // payload is shorter than its prefix.
    qint32 flags() const;
    QByteArray layoutStream() const;

    // A type-17 header naming the view, then the payload. Throws "Stream write error".
    void SaveBlock(QIODevice &stream, const QString &viewName) const;
    // Reads a type-17 block, replacing the payload by exactly the count bytes after the header;
    // returns the view name. Throws the header errors, or "Stream read error" when fewer bytes
    // follow than the count says (the payload is then left as it was).
    QString LoadBlock(QIODevice &stream);

private:
    QByteArray m_stream;
};

} // namespace layout
