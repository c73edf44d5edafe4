// The sounds' side of the desktop lock and console notifications: what plays fades out (looping sounds
// remember their volume and stay marked as playing), and on the way back the looping sounds play again at
// that volume, unless their number is silenced; sounds that played once are not resumed.
//
// Both run on the UI thread while the engine thread goes on creating and deleting sounds: a sound is
// looked up again by its serial after every wait, and no wait happens under soundLock.
#pragma once

namespace sound {

class SoundManager;

// Fades every playing sound out over 1000 ms, one after the other, waiting for each.
void PauseSoundsForSession(SoundManager& manager);
void ResumeSoundsForSession(SoundManager& manager);

}  // namespace sound
