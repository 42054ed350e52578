#pragma once

namespace Vellmar::DuveZezorizIdo {
class BaseView;
} // namespace Vellmar::DuveZezorizIdo

namespace Vellmar::DuveZezorizIdo::Debug {

// The rebuild of an editor from its XML files, as the debug window's Rebuild
// starts it: the authoring copies of the XML files are refreshed, the root
// view emits "GuiWillRebuild" and the view's rebuild timer fires after 200 ms.
// Nothing without a view. Message thread.
void StartGuiRebuild(BaseView* view);

} // namespace Vellmar::DuveZezorizIdo::Debug
