// The layer animation commands of scripts: they start, change, stop and wait for the movement (scroll),
// transmittance fade, scale and rotation of a layer. They only set the layer's animation (each under the
// engine lock); the frame thread's tick advances it by the game clock's elapsed time.
//
// Units: positions in pixels, times in ms of the game clock, transmittance 0 (opaque) to 1000 (invisible),
// scales in per mille (1000 = 1.0), angles in units of pi/1000 (2000 a full turn). A command whose layer
// does not exist, or with fewer arguments than its form names, does nothing; none returns a result.
//
// A time of 0 ms or less sets the target at once (no speed is divided by it): a move lands on its target,
// a fade, scale or rotation takes its target value; a drift, which has no target, starts nothing. A move
// towards a target with a step of 0 starts nothing.
#pragma once

#include "script/command_table.h"

namespace graphics {

// `GraphicScroll`: (layer) a wrapping movement stops at the next bound it passes; (layer, ms, x, y) moves
// to (x, y) in ms; (layer, ms, step, x, y) moves towards (x, y) by |step| pixels every ms; (layer, vx, vy,
// left, top, right, bottom) drifts vx, vy pixels a second until it passes a bound; (layer, ms, dx, dy,
// left, top, right, bottom) drifts dx, dy pixels every ms until it passes a bound. Other counts: nothing.
script::CommandResultPtr GraphicScrollCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `GraphicScrollLoop`: the seven- and eight-argument drifts of GraphicScroll, wrapping inside the bounds
// for ever.
script::CommandResultPtr GraphicScrollLoopCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `GraphicScrollWait` (layer, ...): waits while a listed layer that exists moves towards a bound where it
// stops (a wrapping layer never holds the wait up).
script::CommandResultPtr GraphicScrollWaitCommand(script::ScriptContext& context, const script::Arguments& arguments);

// `GraphicTransmittance` (layer, t): the transmittance at once; the frame that shows it is waited for.
script::CommandResultPtr GraphicTransmittanceCommand(script::ScriptContext& context,
                                                     const script::Arguments& arguments);
// `GraphicTransmittanceScroll` (layer, target, ms): a fade to the target, from the next frame on.
script::CommandResultPtr GraphicTransmittanceScrollCommand(script::ScriptContext& context,
                                                           const script::Arguments& arguments);
// `GraphicTransmittanceScrollWait` (layer, ...): waits while a listed layer that exists fades.
script::CommandResultPtr GraphicTransmittanceScrollWaitCommand(script::ScriptContext& context,
                                                               const script::Arguments& arguments);

// `GraphicScale` (layer, x, y): the scale at once (1000, 1000 turns it off). A scale of 0 or below draws
// nothing. `GraphicScaleCenter` (layer, cx, cy): the point of the unscaled graphic that stays in place.
// `GraphicScaleScroll` (layer, x, y, ms): a scale scroll to (x, y) (from 1.0 when no scale is in force).
script::CommandResultPtr GraphicScaleCommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr GraphicScaleCenterCommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr GraphicScaleScrollCommand(script::ScriptContext& context, const script::Arguments& arguments);

// `GraphicRotate` (layer, angle): the angle at once, any turning stopped. `GraphicRotateCenter` (layer, cx,
// cy): the point it turns about. `GraphicRotateScroll` (layer, target, ms): turns to the target in ms and
// stops. `GraphicRotateScrollLoop` (layer): the turning stops where it stands; (layer, target, ms): turns
// for ever at the speed that would reach the target in ms; with two arguments nothing.
script::CommandResultPtr GraphicRotateCommand(script::ScriptContext& context, const script::Arguments& arguments);
script::CommandResultPtr GraphicRotateCenterCommand(script::ScriptContext& context,
                                                    const script::Arguments& arguments);
script::CommandResultPtr GraphicRotateScrollCommand(script::ScriptContext& context,
                                                    const script::Arguments& arguments);
script::CommandResultPtr GraphicRotateScrollLoopCommand(script::ScriptContext& context,
                                                        const script::Arguments& arguments);

}  // namespace graphics
