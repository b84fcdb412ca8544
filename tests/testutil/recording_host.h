#pragma once
// A data module host for tests of the data layer: it records each call as one short line
// ("close:bo_01", "lock:1", "busy:0", ...), decodes the template by copying it, and runs a script
// by remembering its code and then failing as the script host does after its own error box.

#include "core/errors.h"
#include "data/data_module_host.h"

#include <QFile>
#include <QStringList>

namespace testutil {

class RecordingHost : public data::DataModuleHost {
public:
    QStringList calls;
    // The code of the last script run.
    QString script;

    void CloseObjects(const QString &name) override { calls << QStringLiteral("close:") + name; }
    void LockTypeRows(bool lock) override { calls << QStringLiteral("lock:%1").arg(lock); }
    void decodeTemplate(const QString &source, const QString &target, const QString &key) override
    {
        calls << QStringLiteral("decode:%1|%2|%3").arg(source, target, key);
        QFile::copy(source, target);
    }
    void runScript(const QString &code) override
    {
        calls << QStringLiteral("run");
        script = code;
        throw core::Error(QStringLiteral("script failed"));
    }
    void setBusyCursor(bool busy) override { calls << QStringLiteral("busy:%1").arg(busy); }
    void resetProgress() override { calls << QStringLiteral("reset"); }
    void setCardGridMode(bool gridMode) override { calls << QStringLiteral("gridMode:%1").arg(gridMode); }
    void applyDataTypeRows() override { calls << QStringLiteral("dataTypeRows"); }
};

} // namespace testutil
