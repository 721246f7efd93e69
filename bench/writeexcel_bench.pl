#!/usr/bin/perl
# The .xls side of the export benchmark: the first N records of the rows
# file written by Spreadsheet::WriteExcel, one text cell per non-empty value.
#
#   perl writeexcel_bench.pl ROWS.tsv N OUTPUT.xls
use strict;
use warnings;
use Spreadsheet::WriteExcel;

my ($rows, $count, $path) = @ARGV;
open(my $in, '<:encoding(UTF-8)', $rows) or die "cannot read $rows: $!\n";
my $workbook = Spreadsheet::WriteExcel->new($path) or die "cannot write $path: $!\n";
my $sheet = $workbook->add_worksheet('WorkSheet1');
my $row = 0;
while (my $line = <$in>) {
    last if $row > $count;
    chomp $line;
    my @values = split /\t/, $line, -1;
    for my $column (0 .. $#values) {
        $sheet->write_string($row, $column, $values[$column]) if length $values[$column];
    }
    $row++;
}
$workbook->close() or die "cannot close $path: $!\n";
