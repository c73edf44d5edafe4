// The save commands of scripts: testing, deleting, copying, saving and loading slots, changing a slot's
// comment or thumbnail, the scene index text that saves carry, the layout of slot previews, and drawing a
// slot's preview into a layer.
//
// Every handler runs on the engine thread. Arguments in brackets are optional; a slot argument that is
// missing is slot 0.
#pragma once

#include "script/command_table.h"

namespace save {

// `SaveDataCheck` ([slot]): 1 when the slot file exists and its times can be read, else 0.
script::CommandResultPtr SaveDataCheckCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `SaveDataDelete` ([slot]): deletes the slot file when it exists.
script::CommandResultPtr SaveDataDeleteCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `SaveDataSave` ([slot [, comment]]): saves the running state into the slot with the comment; inside a
// choice or a menu frame the checkpoint save (the state before the menu or the choice) is copied onto
// the slot instead and the comment appended to the copy. A copy that fails appends nothing.
script::CommandResultPtr SaveDataSaveCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `SaveDataLoad` ([slot]): a negative slot does nothing. Hides the mode icons; with the accelerated renderer
// and drawing not stopped, waits (at most LoadCaptureWaitMs) for the frame thread to capture the picture
// the load transition starts from; then, when the slot file exists, requests the load and wakes every
// listener of the game window, which ends a command that waits.
script::CommandResultPtr SaveDataLoadCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `SaveDataCopy` (from, to): when the first slot file exists, copies it over the second.
script::CommandResultPtr SaveDataCopyCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `SaveDataCommentChange` (slot, text): the text becomes the slot's comment.
script::CommandResultPtr SaveDataCommentChangeCommand(script::ScriptContext& context,
                                                      const script::Arguments& arguments);
// `SaveDataThumbnailChange` (slot, image file): the image, stretched to the thumbnail size, becomes the
// slot's thumbnail.
script::CommandResultPtr SaveDataThumbnailChangeCommand(script::ScriptContext& context,
                                                        const script::Arguments& arguments);
// `Index` ([text]): the scene index text := a copy of the text; without one it is removed.
script::CommandResultPtr IndexCommand(script::ScriptContext& context, const script::Arguments& arguments);

// The preview layout (save_display_layout.h). Each given value replaces the style's:
// `SaveDataDisplaySetToFont` ([font slot [, effect [, colour]]]) the default style,
// `SaveDataDisplaySetToComment1Font` and `SaveDataDisplaySetToComment2Font` those of the comment lines.
script::CommandResultPtr SaveDataDisplaySetToFontCommand(script::ScriptContext& context,
                                                         const script::Arguments& arguments);
script::CommandResultPtr SaveDataDisplaySetToComment1FontCommand(script::ScriptContext& context,
                                                                 const script::Arguments& arguments);
script::CommandResultPtr SaveDataDisplaySetToComment2FontCommand(script::ScriptContext& context,
                                                                 const script::Arguments& arguments);
// `SaveDataDisplaySetToGraphic` ([x, y [, width, height]]): the thumbnail part off; with two arguments on
// at (x, y); with four also the thumbnail size (saves store it too), unless a side is below 1 or above
// MaxThumbnailSide, which leaves the size as it was.
script::CommandResultPtr SaveDataDisplaySetToGraphicCommand(script::ScriptContext& context,
                                                            const script::Arguments& arguments);
// `SaveDataDisplaySetToDate` ([x, y [, format [, code, ...]]]): the date part off; with two arguments on at
// (x, y); with three the format; with four or more the value codes (at most 16).
script::CommandResultPtr SaveDataDisplaySetToDateCommand(script::ScriptContext& context,
                                                         const script::Arguments& arguments);
// `SaveDataDisplaySetToComment1` ([x, y]): comment line 1 off, or on at (x, y).
script::CommandResultPtr SaveDataDisplaySetToComment1Command(script::ScriptContext& context,
                                                             const script::Arguments& arguments);
// `SaveDataDisplaySetToComment2` ([x, y [, right, bottom]]): comment line 2 off, or on at (x, y); with four
// arguments it wraps inside (x, y, right, bottom), with fewer it is one line.
script::CommandResultPtr SaveDataDisplaySetToComment2Command(script::ScriptContext& context,
                                                             const script::Arguments& arguments);

// `GraphicCreateSaveData` (layer, slot, x, y): draws the slot's preview (thumbnail, date, the second line,
// the comment) into the layer, made anew, and shows it at (x, y); 1 when drawn, 0 (nothing changed) for
// another argument count or a missing or unreadable slot file.
script::CommandResultPtr GraphicCreateSaveDataCommand(script::ScriptContext& context,
                                                      const script::Arguments& arguments);

// The longest SaveDataLoad waits for the frame thread's capture (ms).
constexpr uint32_t LoadCaptureWaitMs = 1000;

// Binds the commands above.
void BindSaveCommands();

}  // namespace save
