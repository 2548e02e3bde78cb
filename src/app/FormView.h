// What the dialog model needs from a window. The native view, the headless
// front end and the tests' recording fake implement it.
#pragma once
#include <string>

namespace jw {

class FormView {
 public:
  virtual ~FormView() = default;

  // Close the form. The view makes the model's FormClose run exactly once,
  // either before returning or once the window actually goes away.
  virtual void CloseForm() = 0;

  // Sound the system beep, then show a modal box with one OK button.
  // The caption is the application title.
  virtual void BeepAndMessage(const std::u16string& caption, const std::u16string& text) = 0;

  // Move the input focus to the list of registered sizes.
  virtual void FocusList() = 0;
};

}  // namespace jw
