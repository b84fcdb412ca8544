#pragma once
// A command parameter (CreateParameter): Name, Value (the default member), Type, Direction and
// Size. A Type other than 0 (adEmpty) or 12 (adVariant) converts the value when it is bound, so
// that CreateParameter("n", 3, 1, , "5") binds the number 5. A Size above 0 limits the
// characters of a text an input parameter takes: as in ADO, a longer text is refused when the
// command runs (0x80040E57), never cut.

#include "script/host_object.h"

namespace scriptdb {

class ParameterObject final : public script::HostObject {
public:
    ParameterObject() = default;

    QString typeName() const override { return QStringLiteral("Parameter"); }
    int memberId(const QString &name) const override;
    script::Value invoke(int id, script::InvokeKind kind, std::span<script::Value> args) override;

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    int direction() const { return m_direction; }
    void setDirection(int direction) { m_direction = direction; }
    int size() const { return m_size; }
    void setSize(int size) { m_size = size; }
    // Plain values only (an object's default value), so that a parameter never holds a script
    // object and cannot take part in a reference cycle.
    void setValue(const script::Value &value);
    // The value as it is bound: converted to Type. Raises ado::DataOverflow with source when an
    // input text is longer than Size.
    script::Value boundValue(const QString &source) const;

private:
    script::Value convertedValue() const;

    QString m_name;
    int m_type = 0;
    int m_direction = 1; // input
    int m_size = 0;
    script::Value m_value;
};

} // namespace scriptdb
