/*
 * Gives a business object its dataset behaviour. The constructor hooks Query's delete, post and
 * new-record events to member handlers, and the destructor settles any pending edit before
 * closing. Field parameters stored by the data module's build steer the defaults of new records.
 * DeleteSQL and PostSQL run through RunHookSQL with values taken from the current record.
 */
#include "data/biz_object.h"

#include "core/clock.h"
#include "core/errors.h"
#include "core/utils.h"
#include "data/data_module.h"

namespace data {

TBizObject::TBizObject(TDM *module) : m_module(module)
{
    Query.beforeDelete = [this](db::Dataset &ds) { QueryBeforeDelete(ds); };
    Query.afterPost = [this](db::Dataset &ds) { QueryAfterPost(ds); };
    Query.onNewRecord = [this](db::Dataset &ds) { QueryNewRecord(ds); };
}

TBizObject::~TBizObject()
{
    if (Query.isEditing()) {
        // While the data module is ending, no question is asked and the edit is dropped.
        if (m_module && m_module->isEnding()) {
            Query.cancel();
        } else {
            core::guard([this] {
                if (AskYesNo(Caption, QStringLiteral("Данные в режиме изменения. Сохранить?")))
                    Query.post();
                else
                    Query.cancel();
            });
            if (Query.isEditing()) // the post failed: the record is dropped, as at program end
                Query.cancel();
        }
    }
    Params.clear();
    Query.close();
}

QVariant TBizObject::GetFieldParam(const QString &fieldName, const QString &paramName) const
{
    if (fieldName.isEmpty() || paramName.isEmpty())
        throw core::Error(QStringLiteral("Попытка обращения к пустым параметрам"));
    // Both names are upper-cased, so a lookup matches in any case. A missing field or parameter
    // gives an invalid QVariant.
    const auto field = Params.find(fieldName.toUpper());
    if (field == Params.end())
        return QVariant();
    const auto param = field->second.find(paramName.toUpper());
    return param == field->second.end() ? QVariant() : param->second.Value;
}

void TBizObject::SetFieldParam(const QString &fieldName, const QString &paramName, const QVariant &value)
{
    if (fieldName.isEmpty() || paramName.isEmpty())
        throw core::Error(QStringLiteral("Попытка обращения к пустым параметрам"));
    // operator[] creates the field and parameter entries when they are absent, so setting a new
    // name always adds it.
    Params[fieldName.toUpper()][paramName.toUpper()].Value = value;
}

void TBizObject::RunHookSQL(const QString &sql)
{
    Command.setText(sql);
    // Each command parameter is filled from the Query field of the same name, with a null field
    // passed as an invalid QVariant. Parameters with no such field are not set by this loop.
    for (int i = 0; i < Command.parameterCount(); ++i) {
        if (db::Field *f = Query.fieldByName(Command.parameterName(i)))
            Command.setParameter(i, f->isNull() ? QVariant() : f->value());
    }
    Command.execute();
}

void TBizObject::QueryBeforeDelete(db::Dataset &)
{
    if (DeleteQuestion.isEmpty())
        DeleteQuestion = QStringLiteral("Удалить выделенную запись?");
    // One question covers a run of deletes less than a second apart.
    const std::uint32_t now = core::tickCount();
    // Unsigned subtraction keeps the difference right when the tick counter wraps. Declining
    // throws SilentAbort, which leaves the handler before any hook SQL runs.
    if (std::uint32_t(now - LastDeleteTick) > 1000 && !AskYesNo(Caption, DeleteQuestion))
        throw core::SilentAbort();
    // This is refreshed after every delete that goes ahead, so a run stays covered as long as each
    // delete follows the one before it within the window.
    LastDeleteTick = core::tickCount();
    if (!DeleteSQL.isEmpty())
        RunHookSQL(DeleteSQL);
}

void TBizObject::QueryAfterPost(db::Dataset &)
{
    if (!PostSQL.isEmpty())
        RunHookSQL(PostSQL);
}

void TBizObject::QueryNewRecord(db::Dataset &ds)
{
    for (int i = 0; i < ds.fieldCount(); ++i) {
        db::Field *f = ds.field(i);
        if (f->isReadOnly())
            continue;
        // Read-only fields are skipped first. A required date-time field then gets today at
        // midnight and nothing else.
        if (f->kind() == db::FieldKind::DateTime && f->isRequired()) {
            f->setValue(QDateTime(core::today(), QTime(0, 0)));
            continue;
        }
        // A text field whose controlflags has bit 1 takes the first line of its history list:
        // "Alpha\rBeta" gives "Alpha". Such a field never receives defaultvalue, even when the
        // list is empty. A missing controlflags reads as 0.
        if ((f->kind() == db::FieldKind::Text || f->kind() == db::FieldKind::WideText)
            && core::HasFlags(GetFieldParam(f->fieldName(), QStringLiteral("controlflags")).toInt(), 1)) {
            const QString list = GetFieldParam(f->fieldName(), QStringLiteral("histlist")).toString();
            if (!list.isEmpty())
                f->setValue(list.section(QLatin1Char('\r'), 0, 0));
            continue;
        }
        // Any other field takes defaultvalue as text when one was stored.
        const QVariant def = GetFieldParam(f->fieldName(), QStringLiteral("defaultvalue"));
        if (def.isValid())
            f->setAsString(def.toString());
    }
}

} // namespace data
