#pragma once

namespace Dravik::Gui {

class UniLabel;
class UniText;

// The widgets the document is shown in.
struct DocumentView
{
    UniText *source = nullptr;
    UniText *translation = nullptr;
    // Shortened paths above the boxes.
    UniLabel *sourcePath = nullptr;
    UniLabel *translationPath = nullptr;

    UniText *box(int k) const { return k == 2 ? translation : source; }
    UniLabel *pathLabel(int k) const { return k == 2 ? translationPath : sourcePath; }
};

} // namespace Dravik::Gui
