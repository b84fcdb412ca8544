/*
 * Turns a properties class name into a new object with default settings, comparing names without
 * case, so "tcxcomboboxproperties" gives ComboBoxProperties. Any name not among the five listed,
 * including an empty one, gives nullptr.
 */
#include "ui/grid/editor_properties.h"

#include "ui/grid/blob_edit_properties.h"
#include "ui/grid/combo_box_properties.h"
#include "ui/grid/lookup_combo_box_properties.h"
#include "ui/grid/mru_edit_properties.h"
#include "ui/grid/text_edit_properties.h"

namespace ui::grid {

std::unique_ptr<EditorProperties> createEditorProperties(const QString &className)
{
    if (className.compare(QLatin1String("TcxComboBoxProperties"), Qt::CaseInsensitive) == 0)
        return std::make_unique<ComboBoxProperties>();
    if (className.compare(QLatin1String("TcxMRUEditProperties"), Qt::CaseInsensitive) == 0)
        return std::make_unique<MruEditProperties>();
    if (className.compare(QLatin1String("TcxBlobEditProperties"), Qt::CaseInsensitive) == 0)
        return std::make_unique<BlobEditProperties>();
    if (className.compare(QLatin1String("TcxTextEditProperties"), Qt::CaseInsensitive) == 0)
        return std::make_unique<TextEditProperties>();
    if (className.compare(QLatin1String("TcxLookupComboBoxProperties"), Qt::CaseInsensitive) == 0)
        return std::make_unique<LookupComboBoxProperties>();
    return nullptr;
}

} // namespace ui::grid
