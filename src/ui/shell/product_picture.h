#pragma once
// The product picture of the about box, drawn rather than shipped: 164 x 277 pixels.

#include <QPixmap>

namespace ui {

QPixmap productPicture();

} // namespace ui
