#pragma once

class QWidget;

// The keys that close a window: Esc and Ctrl+W. With a drop-down open (a combo box's list), Esc closes only the
// drop-down, as the user expects.
namespace CloseKeys {

void Bind(QWidget* window);

} // namespace CloseKeys
