#pragma once
// When a group shows a footer row under its records.

namespace ui::grid {

enum class GroupFootersMode { Invisible, VisibleWhenExpanded, Always };

} // namespace ui::grid
