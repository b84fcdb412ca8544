#pragma once
// What the data module needs from the program around it: the views it closes, the template
// decoder (the codec sits beside this library, not below it), the script host, the hourglass, the
// progress bar and the parameter editor's property card. The main window implements it; tests
// implement it to record the calls.
//
// The host is given to the data module's constructor by reference and must outlive the module:
// the module calls CloseObjects("") while it is destroyed. Every call comes on the GUI thread from
// one of the module's own operations. Unless a member says otherwise, what a call throws goes on to
// the caller of that operation.

#include <QString>

namespace data {

class DataModuleHost {
public:
    DataModuleHost() = default;
    DataModuleHost(const DataModuleHost &) = delete;
    DataModuleHost &operator=(const DataModuleHost &) = delete;

    // Closes the views of one object, or of all objects for "". Called from the module's
    // destructor inside the guard, so an error there is reported and the destruction goes on.
    virtual void CloseObjects(const QString &name) = 0;
    // The parameter editor's LockTypeRows: the data-type rows of the card are locked (true) while
    // no new definition is pending.
    virtual void LockTypeRows(bool lock) = 0;
    // Decodes the template at source into a new database at target with the key text. Called only
    // for a source that exists; errors are thrown.
    virtual void decodeTemplate(const QString &source, const QString &target, const QString &key) = 0;
    // Runs a script command's code in the script host. The host shows its own error box and then
    // throws; the module swallows that error.
    virtual void runScript(const QString &code) = 0;
    // The hourglass on (true) and off again; calls come in pairs.
    virtual void setBusyCursor(bool busy) = 0;
    // Empties and hides the progress bar scripts fill.
    virtual void resetProgress() = 0;
    // The parameter editor's property card: grid mode off while a definition is inserted, on again
    // before it is posted.
    virtual void setCardGridMode(bool gridMode) = 0;
    // The parameter editor's property card shows the rows of the current definition's data type.
    virtual void applyDataTypeRows() = 0;

protected:
    // Not deleted through this interface: whoever implements it owns it.
    ~DataModuleHost() = default;
};

} // namespace data
