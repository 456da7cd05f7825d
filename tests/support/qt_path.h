#pragma once

#include <QString>

#include <filesystem>

// A fixture's path as the program's own functions take it.
inline QString q(const std::filesystem::path &p)
{
    return QString::fromStdString(p.string());
}
