/*
 * std.ch: the standard command header of lynrir.
 *
 * The full preprocessor (the command's default, --pp=full) reads this
 * header before every file, as though the file began with
 * #include "std.ch": its #command and #translate rules turn the standard
 * commands (USE, SKIP, REPLACE, @ ... SAY ... GET, SET ...) into calls of
 * the standard run-time functions, and what it #defines holds in every
 * file. Messages about its lines name it std.ch.
 *
 * The command carries this text inside itself (it is built in when the
 * command is compiled); this copy is installed as share/lynrir/std.ch for
 * reading. To use other rules, copy it, change the copy, and leave the
 * built-in header out:
 *
 *     lynrir --no-std --include my.ch app.src
 *
 * --include FILE reads FILE before every file (after the standard header,
 * when that is read), and may be given more than once.
 */
