// History mode (RunHistoryMode, declared with the key wait's calls in commands/text/key_wait_calls.h): the
// player pages back through the history, in the message window one page at a time as it looked, or, when
// the script named a dedicated history window (HistoryWindowSet), as a list of entries stacked from top to
// bottom; an entry with voices replays them when clicked.
//
// While it runs, the message window's layers and the history layer lend their sprite tables: each keeps a
// copy of its pictures (window frames and the like) and shows the history's glyphs instead; on leaving,
// every layer gets its own sprites, visibility, text cursor and recorded mark back exactly as they were,
// so the page on screen is shown again unchanged. The page's text box, if any, is hidden meanwhile and comes
// back with its text. Input made during history mode is forgotten.
//
// Engine thread, inside one command (HistoryMode) or key wait.
#pragma once
