#pragma once
/// Registers the first-run flow's components (pages, drums, dots, glossary labels).
void RegisterFirstRunTypes();
