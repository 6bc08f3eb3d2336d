#pragma once

namespace quorix {

// Qt's own texts (the text boxes' context menus, the file dialogs, --help) in
// Simplified Chinese, where Qt's translations are installed.
void installChineseTranslations();

} // namespace quorix
