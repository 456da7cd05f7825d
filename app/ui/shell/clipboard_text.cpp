/*
 * Reads the system clipboard's text, giving an empty string when no clipboard exists.
 */
#include "clipboard_text.h"

#include <QClipboard>
#include <QGuiApplication>

QString SystemClipboard::text() const
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text(QClipboard::Clipboard) : QString();
}
