#pragma once

#include "clipboard/clipboardfeature.h"
#include "document/documenthost.h"

#include <functional>
#include <memory>

namespace Dravik::Gui {

class DocumentController;
class StatusDisplay;

// The clipboard feature of the main window: its host and its result windows'
// context made from the document side's host.
std::unique_ptr<ClipboardFeature> makeClipboardFeature(DocumentController &documents, StatusDisplay &status,
    const DocumentHost &host, std::function<QString(int entry)> menuText);

} // namespace Dravik::Gui
