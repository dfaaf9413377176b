/* lld always writes a .comment section naming itself, which no compiler
   option turns off; nothing reads it, so it is dropped. INSERT keeps the
   linker's own layout for everything else. */
SECTIONS
{
    /DISCARD/ : { *(.comment) }
}
INSERT AFTER .text;
