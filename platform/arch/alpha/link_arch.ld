/* Added to the linker's default script on alpha (INSERT keeps the rest).

   The assembler writes unwind tables to .eh_frame from the procedure
   directives of every function, whatever the compiler was told; nothing
   here unwinds, so they are discarded. The global offset table is empty in
   this program, but code built for alpha computes gp relative to it (the
   GPDISP relocations), so it must exist: it is placed, read-only, right
   after .rodata, rather than in a writable data segment of its own. */
SECTIONS
{
  .got (READONLY) : { *(.got) }
  /DISCARD/ : { *(.eh_frame) }
}
INSERT AFTER .rodata;
