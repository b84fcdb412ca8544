#pragma once
// A business object: one row of orvel_objects made live, with its dataset (Query), the command
// that runs its hook SQL, and the parameters of its field definitions. Objects are obtained only
// through the data module's registry (TDM::GetBizObject), which owns them.

#include "data/db/command.h"
#include "data/db/dataset.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <map>

namespace data {

class TDM;

// One stored parameter value.
struct TVarParam {
    QVariant Value;
};

// Names ordered by a locale-aware comparison without regard to case; keys are upper-cased.
struct LocaleAwareLess {
    bool operator()(const QString &a, const QString &b) const { return QString::localeAwareCompare(a, b) < 0; }
};
using ParamList = std::map<QString, TVarParam, LocaleAwareLess>;
using FieldParams = std::map<QString, ParamList, LocaleAwareLess>;

class TBizObject {
public:
    explicit TBizObject(TDM *module);
    // Asks "Данные в режиме изменения. Сохранить?" when the dataset is being edited (unless the
    // data module is ending), then closes the dataset.
    ~TBizObject();
    TBizObject(const TBizObject &) = delete;
    TBizObject &operator=(const TBizObject &) = delete;

    db::Command Command;
    QString DeleteSQL;
    QString PostSQL;
    std::uint32_t LastDeleteTick = 0;
    FieldParams Params;
    db::Dataset Query;
    db::Dataset *const DataSource = &Query; // what views bind to
    QString Caption;
    std::int32_t ID = 0;
    QString DeleteQuestion;
    std::int32_t Flags = 0;
    QString Name; // upper-cased obj_name

    // The parameter's value, or an invalid (unassigned) QVariant when absent. Empty names fail with
    // "Попытка обращения к пустым параметрам".
    QVariant GetFieldParam(const QString &fieldName, const QString &paramName) const;
    void SetFieldParam(const QString &fieldName, const QString &paramName, const QVariant &value);

    // Runs sql on the object's Command with ":name" parameters taken from the current record.
    void RunHookSQL(const QString &sql);

private:
    void QueryBeforeDelete(db::Dataset &);
    void QueryAfterPost(db::Dataset &);
    void QueryNewRecord(db::Dataset &);

    TDM *m_module;
};

} // namespace data
