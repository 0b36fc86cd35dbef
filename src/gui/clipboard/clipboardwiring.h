#pragma once

#include "clipboard/clipboardfeature.h"

#include <memory>

namespace Dravik::Gui {

class DocumentController;
class StatusDisplay;
struct DocumentServices;

// The clipboard feature of the main window: its host and its result windows'
// context made from the document side's services.
std::unique_ptr<ClipboardFeature> makeClipboardFeature(
    DocumentController &documents, StatusDisplay &status, const DocumentServices &services);

} // namespace Dravik::Gui
