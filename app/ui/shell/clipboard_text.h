#pragma once

#include "main.h"

#include <QString>

// Plain text of the system clipboard, behind a seam so tests can hold any text without owning the
// display's clipboard.
class ClipboardText
{
public:
    virtual ~ClipboardText() = default;
    // Empty when the clipboard holds no text.
    virtual QString text() const = 0;
};

// The clipboard of the running GUI application.
class KAVRO_APP_EXPORT SystemClipboard final : public ClipboardText
{
public:
    QString text() const override;
};
