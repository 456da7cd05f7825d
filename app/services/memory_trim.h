#pragma once

// Hands the heap's free memory back to the system, after something large went (the media engine
// with its caches and pictures): the allocator otherwise keeps it for the process.
namespace memorytrim {

// At the start of the program, before any thread: large blocks (pictures) are given back as soon as
// they are freed, and no heap keeps much free memory at its end.
void limitRetention();

void giveBackFreed();

} // namespace memorytrim
