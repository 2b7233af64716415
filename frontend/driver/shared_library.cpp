// liblynrir.so is the whole front end; this file only gives the target a
// source of its own. The exported interface is frontend/exports.map.
