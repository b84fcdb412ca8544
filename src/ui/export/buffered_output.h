#pragma once
// A write buffer in front of a staged file: texts are gathered as UTF-8 and written in large blocks.

#include "ui/export/staged_file.h"

#include <QByteArray>
#include <QString>

namespace ui::report {

class BufferedOutput {
public:
    explicit BufferedOutput(StagedFile &file) : m_file(file) { m_buffer.reserve(kBlock + 4096); }

    void append(const char *text)
    {
        m_buffer.append(text);
        spill();
    }
    void append(const QByteArray &bytes)
    {
        m_buffer.append(bytes);
        spill();
    }
    void append(const QString &text)
    {
        m_buffer.append(text.toUtf8());
        spill();
    }
    QByteArray &buffer() { return m_buffer; }
    void spill()
    {
        if (m_buffer.size() >= kBlock)
            flush();
    }
    void flush()
    {
        m_file.write(m_buffer);
        m_buffer.clear();
    }

private:
    static constexpr qsizetype kBlock = 1 << 20;
    StagedFile &m_file;
    QByteArray m_buffer;
};

} // namespace ui::report
